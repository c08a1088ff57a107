// The block buffer, its file and serial destinations, the command builders and number formats.
#include "hpplot/hpplot.h"

#include "hpplot/serial_link.h"
#include "system/IOUNIT.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace hpplot {

// Characters from the command builders and encoded formats collect one at a time in the block
// buffer, which goes out as a block when full or on a kNul. The destination is picked at that
// moment: the open file if plotFile is nonzero, otherwise the serial line. Builders end each
// command with a line-break check that matters only for the file. Unsent characters stay in the
// buffer, so a flush has to precede closing the destination.
PlotterLink state;

void Reset() {
    state = PlotterLink{};
}

namespace {

void SendBlock() {
    strings::CountedString& b = state.blockBuffer;
    if (state.plotFile != 0) {
        uint16_t count = b.length();
        IOUNIT::FileWrite(state.plotFile, count, b.chars());
    } else {
        SendBlockToLine(b);
    }
    b.clear();
}

void SendNumber(int32_t n) {
    strings::CountedString text(12);
    FormatInteger(n, text);
    PlotterSendString(text);
}

void SendReal(float r) {
    strings::CountedString text(48);
    FormatReal(r, text);
    PlotterSendString(text);
}

void SendParameter(int32_t n) {
    PlotterSendChar(',');
    SendNumber(n);
}

void EndCommand() {
    PlotterSendChar(';');
    LineBreakCheck();
}

} // namespace

// The full-block test comes before the append, so a 57-character block waits until the next
// character arrives, and that character starts the new block.
void PlotterSendChar(char c) {
    if (state.blockBuffer.length() >= kBlockSize || c == kNul) {
        WaitPlotterReady();
        SendBlock();
    }
    // These control codes are never stored; a kNul has done its work once the block is sent.
    if (c == kNul || c == kEnq || c == kDc1) return;
    strings::CountedString& b = state.blockBuffer;
    b.setLength(b.length() + 1u);
    b[b.length()] = c;
    ++state.columnCount;
}

void PlotterSendString(std::string_view s) {
    for (char c : s)
        PlotterSendChar(c);
}

void PlotterSendString(const strings::CountedString& s) {
    PlotterSendString(s.view());
}

void OpenPlotFile(const strings::CountedString& name) {
    uint16_t handle = 0;
    if (IOUNIT::FileCreate(name, handle) == 0) state.plotFile = handle;
}

// Does not send what the block buffer still holds; with plotFile back at 0, a later block would go
// to the serial line.
void ClosePlotFile() {
    if (state.plotFile != 0) IOUNIT::FileClose(state.plotFile);
    state.plotFile = 0;
}

// Runs only between commands, so no number is split; a line can exceed 75 characters by the rest
// of its last command. The count is zeroed last because CR and LF are counted too.
void LineBreakCheck() {
    if (state.plotFile != 0 && state.columnCount > 75) {
        PlotterSendChar('\r');
        PlotterSendChar('\n');
        state.columnCount = 0;
    }
}

void PlotterCommandInt(std::string_view mnemonic, int16_t n) {
    PlotterSendString(mnemonic);
    SendParameter(n);
    EndCommand();
}

void PlotterCommandPair(std::string_view mnemonic, int16_t a, int16_t b) {
    PlotterSendString(mnemonic);
    SendParameter(a);
    SendParameter(b);
    EndCommand();
}

void PlotterCommandQuad(std::string_view mnemonic, int16_t a, int16_t b, int16_t c, int16_t d) {
    PlotterSendString(mnemonic);
    SendParameter(a);
    SendParameter(b);
    SendParameter(c);
    SendParameter(d);
    EndCommand();
}

void PlotterCommandReals(std::string_view mnemonic, float r, float s) {
    PlotterSendString(mnemonic);
    PlotterSendChar(',');
    SendReal(r);
    PlotterSendChar(',');
    SendReal(s);
    EndCommand();
}

void FormatInteger(int32_t n, strings::CountedString& out) {
    char text[16];
    char* end = std::to_chars(text, text + sizeof text, n).ptr;
    out.assign(std::string_view(text, size_t(end - text)));
}

// Fixed point with three decimals, rounded as printf's "%.3f" rounds; 64 characters hold any
// 4-byte real.
void FormatReal(float r, strings::CountedString& out) {
    char text[64];
    char* end;
    const double thousandths = double(r) * 1000; // exact: 24 bits of the real and 10 of 1000
    // Larger magnitudes, infinities and NaN fail this test and go to to_chars. As an example of
    // the tie rule, 0.0625 gives 62.5, then 62, and prints as 0.062.
    if (std::fabs(thousandths) < 1e15) {
        // The nearest whole number of thousandths, a half to the even one, as its digits.
        const auto n = int64_t(std::nearbyint(thousandths));
        const uint64_t whole = uint64_t(n < 0 ? -n : n);
        char* p = text;
        // The sign comes from r, since n may have rounded to 0: -0.0001 prints as -0.000.
        if (std::signbit(r)) *p++ = '-';
        p = std::to_chars(p, text + sizeof text, whole / 1000).ptr;
        const unsigned frac = unsigned(whole % 1000);
        p[0] = '.';
        p[1] = char('0' + frac / 100);
        p[2] = char('0' + frac / 10 % 10);
        p[3] = char('0' + frac % 10);
        end = p + 4;
    } else {
        end = std::to_chars(text, text + sizeof text, double(r), std::chars_format::fixed, 3).ptr;
    }
    out.assign(std::string_view(text, size_t(end - text)));
}

// Maps a six-bit value, 0..63, to a printable character: 0..31 become 64..95, and 32..63 stay as
// they are.
void EncodedSmall(int16_t v) {
    PlotterSendChar(char(uint8_t(v <= 31 ? v + 64 : v)));
}

// For n from 0 up, the shortest of three lengths: 5000 splits into 1, 14 and 8 and is sent as
// "aNH".
void EncodedNumber(int16_t n) {
    if (n < 16) {
        PlotterSendChar(char(uint8_t(0x60 + n)));
    } else if (n < 1024) {
        PlotterSendChar(char(uint8_t(0x60 + n / 64)));
        EncodedSmall(int16_t(n % 64));
    } else {
        PlotterSendChar(char(uint8_t(0x60 + n / 4096)));
        EncodedSmall(int16_t(n % 4096 / 64));
        EncodedSmall(int16_t(n % 64));
    }
}

// The larger coordinate sets the width of both: 2, 5, 8, 11 or 14 bits each, x first, cut into a
// four-bit lead and six-bit groups. For (100, 200) the lead is 6 and the groups are 19 and 8, sent
// as "fSH". Coordinates must lie in 0..16383.
void EncodedPair(int16_t x, int16_t y) {
    auto lead = [](int v) { PlotterSendChar(char(uint8_t(0x60 + v))); };
    auto group = [](int v) { EncodedSmall(int16_t(v)); };
    int m = x > y ? x : y;
    if (m <= 3) {
        lead(4 * x + y);
    } else if (m <= 31) {
        lead(x / 2);
        group(32 * (x % 2) + y);
    } else if (m <= 255) {
        lead(x / 16);
        group(4 * (x % 16) + y / 64);
        group(y % 64);
    } else if (m <= 2047) {
        lead(x / 128);
        group(x % 128 / 2);
        group(32 * (x % 2) + y / 64);
        group(y % 64);
    } else {
        lead(x / 1024);
        group(x % 1024 / 16);
        group(4 * (x % 16) + y / 4096);
        group(y % 4096 / 64);
        group(y % 64);
    }
}

} // namespace hpplot

// The serial side of the plotter driver: HPPLOT, opening the port, the ENQ/"G" block handshake
// with its 2-second time-out, the switch from COM2 to COM1, the prompt on the last text row, and
// the reading of reply lines. Every wait goes through DOS console status, so Ctrl-C and
// Ctrl-Break stay effective.
#include "hpplot/serial_link.h"

#include "ACEUNIT/ACEUNIT.h"
#include "crt/console.h"
#include "hpplot/hpplot.h"
#include "platform/core/machine.h"
#include "platform/runtime/text_input.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

#include <string>

namespace hpplot {

namespace {

constexpr char kCr = 0x0D;
constexpr uint8_t kReplyMax = 80;
constexpr uint8_t kPromptRow = 24;

// ESC.( switches the plotter on, ESC.I sets the block handshake (58-byte blocks, ENQ asks, "G"
// answers), ESC.M makes it hold each reply until DC1.
constexpr std::string_view kLineSetUp = "\x1B.(\x1B.I58;5;71:\x1B.M;17:";
constexpr std::string_view kPrompt = "Press RETURN when plotter is ready. ";

void Poll() {
    IOUNIT::DosCall(0x0B00, 0, 0, 0); // console status: lets DOS see Ctrl-C and Ctrl-Break
}

char ReadKeyEcho() {
    IOUNIT::DosCall(0x0100, 0, 0, 0);
    return char(IOUNIT::state.dosResultAx & 0xFF);
}

uint8_t ReceivedChar() {
    return uint8_t(ACEUNIT::SerialRxRead() & 0xFF);
}

const char* PortName() {
    return state.portBase == kCom2Base ? "COM2" : "COM1";
}

// Waits for "G" without limit; other characters are dropped.
void WaitForAcknowledge() {
    for (;;) {
        while (!ACEUNIT::SerialRxAvailable())
            Poll();
        if (ReceivedChar() == 'G') return;
    }
}

// Waits up to 2 seconds for "G"; false on time-out.
bool AcknowledgedWithinTimeout() {
    timer::StartTimeoutSeconds(2);
    for (;;) {
        while (ACEUNIT::SerialRxAvailable())
            if (ReceivedChar() == 'G') return true;
        timer::CheckTimeoutSeconds();
        if (timer::TimedOut()) return false;
        Poll();
    }
}

// "Press RETURN when plotter is ready. " centred on the last row in the attribute of its first
// cell, keys read with echo until RETURN, then the row as it was.
void PromptUntilReturn() {
    const platform::FarPtr save{platform::kDataSegment, kRowSaveOffset};
    crt::SaveTextRows(save.seg, save.off, kPromptRow, kPromptRow);
    uint8_t attr = platform::machine().mem.read8(save + 1);
    crt::ScrollWindow(1, 0, kPromptRow, 0, kPromptRow, 79, attr);
    crt::WriteCentered(kPromptRow, strings::CountedString(36, kPrompt), attr);
    // Where answers come from a file or a pipe, the RETURN is one answer line; when they run out
    // the run ends with this text instead of waiting for a plotter nobody will switch on.
    platform::setKeyQuestion("\"" + std::string(kPrompt.substr(0, kPrompt.size() - 1)) +
                             "\" (plotter not answering on " + PortName() + ")");
    while (ReadKeyEcho() != kCr) {
    }
    crt::RestoreTextRows(save.seg, save.off, kPromptRow, kPromptRow);
}

// A decimal field; false when it is not one or does not fit 16 bits.
bool DecimalField(std::string_view f, uint16_t& value) {
    if (f.empty()) return false;
    uint32_t n = 0;
    for (char c : f) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + uint32_t(c - '0');
        if (n > 0xFFFF) return false;
    }
    value = uint16_t(n);
    return true;
}

} // namespace

void WaitPlotterReady() {
    if (state.plotFile != 0) return;
    if (!state.plotterConfirmed || state.reconfigure) {
        ReadPlotterSettings();
        OpenPlotterPort();
        state.reconfigure = false;
    }
    for (;;) {
        ACEUNIT::AceSendByte(uint8_t(kEnq));
        if (state.plotterConfirmed) {
            WaitForAcknowledge();
            break;
        }
        if (AcknowledgedWithinTimeout()) break;
        if (state.autoPort && state.portBase == kCom2Base) {
            state.portBase = kCom1Base;
        } else {
            PromptUntilReturn();
            if (state.autoPort) state.portBase = kCom2Base;
        }
        OpenPlotterPort();
    }
    state.plotterConfirmed = true;
    ACEUNIT::SerialRxClear();
}

void PlotterReadLine(strings::CountedString& reply) {
    reply.clear();
    if (state.plotFile != 0) return;
    ACEUNIT::AceSendByte(uint8_t(kDc1));
    // The reply holds at most 80 characters; the rest of a longer line is dropped.
    const unsigned room = reply.capacity() < kReplyMax ? reply.capacity() : kReplyMax;
    for (;;) {
        while (!ACEUNIT::SerialRxAvailable())
            Poll();
        char c = char(ReceivedChar());
        if (c == kCr) return;
        if (reply.length() < room) {
            reply.setLength(reply.length() + 1u);
            reply[reply.length()] = c;
        }
    }
}

void SendBlockToLine(const strings::CountedString& block) {
    for (char c : block.view())
        ACEUNIT::AceSendByte(uint8_t(c));
}

void ApplyPlotterSettings(std::string_view value) {
    // Fields end at a comma or a space; spaces around a field are skipped, and spaces alone also
    // separate two fields ("9600 N 1 1" reads as 9600,N,1,1).
    std::string_view fields[4];
    size_t i = 0;
    for (int f = 0; f < 4 && i < value.size(); ++f) {
        while (i < value.size() && value[i] == ' ')
            ++i;
        size_t first = i;
        while (i < value.size() && value[i] != ',' && value[i] != ' ')
            ++i;
        fields[f] = value.substr(first, i - first);
        while (i < value.size() && value[i] == ' ')
            ++i;
        if (i < value.size() && value[i] == ',') ++i;
    }
    DecimalField(fields[0], state.baudRate);
    if (!fields[1].empty()) {
        switch (strings::UpCaseChar(fields[1][0])) {
        case 'E':
            state.parity = 2;
            break;
        case 'O':
            state.parity = 1;
            break;
        case 'N':
            state.parity = 0;
            break;
        default:
            break;
        }
    }
    state.dataBits = state.parity == 0 ? 8 : 7;
    DecimalField(fields[2], state.stopBits);
    if (!fields[3].empty() && (fields[3][0] == '1' || fields[3][0] == '2')) {
        state.portBase = fields[3][0] == '1' ? kCom1Base : kCom2Base;
        state.autoPort = false;
    }
}

void ReadPlotterSettings() {
    strings::CountedString value(255);
    IOUNIT::GetEnvVar(6, "HPPLOT", value);
    std::string_view v = value.view();
    if (!v.empty() && v.back() == '\0') v.remove_suffix(1); // the reader keeps the NUL
    ApplyPlotterSettings(v);
}

void OpenPlotterPort() {
    if (state.plotFile != 0) return;
    ACEUNIT::SerialRxStop();
    ACEUNIT::AceInit(state.portBase, state.baudRate, state.parity, state.dataBits, state.stopBits);
    ACEUNIT::SerialRxStart(platform::FarPtr{platform::kDataSegment, kRxRingOffset}, kRxRingSize,
                           state.portBase == kCom2Base);
    for (char c : kLineSetUp)
        ACEUNIT::AceSendByte(uint8_t(c));
}

void ClosePlotterPort() {
    if (state.plotFile != 0) return;
    ACEUNIT::SerialRxStop();
}

} // namespace hpplot

// The command bytes of the plot core operations on the three plotter devices, and the queries
// and replies of the plot opening.
#include "hpplot/hpplot.h"

#include <cctype>

namespace hpplot {

namespace {

// Turns plot operations into the bytes a plotter expects and reads the answers to the opening
// queries. Where a device code is passed, it selects between the compact encoded commands and
// HP-GL text. No state is kept here, so the caller owns the order: each query is followed by
// reading its reply, and a label needs its start, then a pen move, then its text.
bool Encoded(uint8_t device) {
    return device == kEncodedDevice;
}

} // namespace

void SendPenUpMove(uint8_t device, int16_t x, int16_t y) {
    if (Encoded(device)) {
        PlotterSendChar('p');
        EncodedPair(x, y);
    } else {
        PlotterCommandPair("PU", x, y);
    }
}

void SendPenDownMove(uint8_t device, int16_t x, int16_t y) {
    if (Encoded(device)) {
        PlotterSendChar('q');
        EncodedPair(x, y);
    } else {
        PlotterCommandPair("PD", x, y);
    }
}

void SendPenLift(uint8_t device) {
    PlotterSendString(Encoded(device) ? "p|" : "PU;");
}

void SendPenSelect(uint8_t device, int16_t pen) {
    if (Encoded(device)) {
        PlotterSendChar('v');
        EncodedSmall(pen);
    } else {
        PlotterCommandInt("SP", pen);
    }
}

// Returns the velocity really used, so the caller can record it: 50 becomes 36 on the encoded
// device and 38 in HP-GL, while 0 becomes 36 on the first but stays 0 on the second.
int16_t SendVelocity(uint8_t device, int16_t v) {
    if (Encoded(device)) {
        if (v < 1 || v > 36) v = 36;
        PlotterSendString("~V");
        EncodedSmall(v);
    } else if (v == 0) {
        PlotterSendString("VS;"); // the plotter's default velocity
    } else {
        if (v < 1 || v > 38) v = 38;
        PlotterCommandInt("VS", v);
    }
    return v;
}

void SendLineType(uint8_t device, int16_t t) {
    if (Encoded(device)) {
        // Dash patterns of the encoded set, by t mod 8; 0 and negative types are solid.
        static constexpr struct {
            const char* bytes;
            int16_t length;
        } kPatterns[8] = {
            {"", 0},
            {"\x29\x46\x26\x46", 270},
            {"\x32\x46", 240},
            {"\x26\x4A", 160},
            {"\x21\x46", 35},
            {"\x2A\x44\x22\x44", 160},
            {"\x23\x43\x23\x43\x23\x49", 240},
            {"\x2C\x44\x24\x44\x24\x43", 320},
        };
        PlotterSendString("~Q");
        // The remainder keeps the sign of t, so -3 gives -3 and sends no pattern, while 10 gives 2
        // and selects the third entry.
        int m = t % 8;
        if (m > 0) {
            PlotterSendString(kPatterns[m].bytes);
            EncodedNumber(kPatterns[m].length);
        }
        return;
    }
    // Entry 0 is not reached, because m == 0 is handled first. Type 9 gives m = 2 and sends
    // pattern 3; type 6 sends pattern 1.
    static constexpr int16_t kPattern[7] = {0, 2, 3, 4, 5, 6, 1};
    int m = t % 7;
    if (m == 0)
        PlotterSendString("LT;");
    else if (m > 0)
        PlotterCommandPair("LT", kPattern[m], 2);
    else if (m == -1)
        PlotterCommandInt("LT", 0);
    else
        PlotterCommandPair("LT", 0, 2);
}

void SendFlush(uint8_t device) {
    if (Encoded(device)) PlotterSendChar('|');
    PlotterSendChar(kNul);
}

void SendLabelStart(uint8_t device, int16_t size, bool vertical) {
    if (Encoded(device)) {
        PlotterSendString("w~%");
        // The cell is twice the half sizes 29 and 85 that DrawLabel uses for its origin shifts, so
        // both must change together.
        EncodedPair(int16_t(58 * size), int16_t(170 * size));
        return;
    }
    if (vertical)
        PlotterCommandPair("DI", 0, 1);
    else
        PlotterCommandPair("DI", 1, 0);
    PlotterCommandReals("SR", float(0.75 * (long double)size), float(1.5 * (long double)size));
}

void SendLabelText(uint8_t device, const strings::CountedString& text, bool vertical) {
    if (Encoded(device)) {
        PlotterSendString(vertical ? "wd~'" : "~'");
        PlotterSendChar('\x0C');
    } else {
        PlotterSendString("LB");
    }
    PlotterSendString(text);
    // HP-GL prints whatever follows LB until this terminator; without it the next commands would
    // be drawn as text.
    PlotterSendChar(kEtx);
}

// The two forms start from different pen positions: DrawCircle first moves to the rightmost point
// for the encoded device, but to the centre for HP-GL.
void SendCircle(uint8_t device, int16_t r) {
    if (Encoded(device)) {
        PlotterSendChar('t');
        EncodedNumber(r);
        PlotterSendChar('|');
    } else {
        PlotterCommandInt("CI", r);
    }
}

void SendScaling(uint8_t device, int16_t xMax, int16_t yMax) {
    if (Encoded(device)) {
        PlotterSendString("~S");
        EncodedPair(xMax, yMax);
    } else {
        PlotterCommandQuad("SC", 0, xMax, 0, yMax);
    }
}

// The reply must be read even if its content is not used, or the next read would take it for the
// corner reply.
void SendBufferQuery() {
    PlotterSendString("\x1B.L");
    PlotterSendChar(kNul);
}

void SendCornerQuery(uint8_t device) {
    PlotterSendString(Encoded(device) ? "\x1B.G" : "OP;");
    PlotterSendChar(kNul);
}

void SendIdentificationQuery() {
    PlotterSendString("PA;OI;");
    PlotterSendChar(kNul);
}

// The four outputs are written only after all fields have parsed, so a false return leaves them
// unchanged.
bool ParseCornerReply(const strings::CountedString& reply, int16_t& p1x, int16_t& p1y, int16_t& p2x,
                      int16_t& p2y) {
    std::string_view s = reply.view();
    int32_t v[4];
    size_t i = 0;
    for (int f = 0; f < 4; ++f) {
        while (i < s.size() && s[i] == ' ')
            ++i;
        bool negative = i < s.size() && s[i] == '-';
        if (negative || (i < s.size() && s[i] == '+')) ++i;
        size_t first = i;
        int32_t n = 0;
        // The bound stops n at 999999 at most, which fits int32_t; a longer run of digits then
        // fails the 32767 test.
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && n < 100000)
            n = n * 10 + (s[i++] - '0');
        if (i == first || n > 32767) return false;
        v[f] = negative ? -n : n;
        while (i < s.size() && s[i] == ' ')
            ++i;
        if (f < 3) {
            if (i >= s.size() || s[i] != ',') return false;
            ++i;
        }
    }
    p1x = int16_t(v[0]);
    p1y = int16_t(v[1]);
    p2x = int16_t(v[2]);
    p2y = int16_t(v[3]);
    return true;
}

int16_t PenCountFromIdentification(const strings::CountedString& reply, int16_t previous) {
    auto contains = [&](const char* model) {
        return strings::FindText(4, model, reply.length(), reply.chars(), 1) != 0;
    };
    if (contains("7470")) return 2;
    if (contains("7475")) return 6;
    if (contains("7440")) return 8;
    // An unknown model keeps the earlier count, or gets 8 when none was set.
    return previous > 0 ? previous : 8;
}

} // namespace hpplot

#include "prtdumps/prtdumps.h"

#include "crt/raster.h"
#include "crt/rotdump.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "system/IOUNIT.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace prtdumps {

DumpState dumpState;

namespace {

constexpr int16_t kEgaRows = 350, kEgaWidth = 640;
constexpr uint8_t kEscape = 0x1B;

using PixelReader = std::function<bool(int16_t x, int16_t y)>;

// The count goes out low byte first, so 810 is sent as 2Ah, 03h. Exactly n image bytes must
// follow, or the printer takes later control codes for dots.
void WriteHeader(uint16_t n) {
    crt::PrinterWrite(kEscape);
    crt::PrinterWrite(0x4C); // ESC L: double density
    crt::PrinterWrite(uint8_t(n));
    crt::PrinterWrite(uint8_t(n >> 8));
}

void WriteZeros(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        crt::PrinterWrite(0);
}

void WriteLineEnd() {
    crt::PrinterWrite(0x0D);
    crt::PrinterWrite(0x0A);
}

void WriteLineFeeds(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i)
        crt::PrinterWrite(0x0A);
}

// The value of an environment variable without the NUL that GetEnvVar copies.
strings::CountedString EnvValue(uint16_t nameLen, const char* name) {
    strings::CountedString value(20);
    IOUNIT::GetEnvVar(nameLen, name, value);
    if (!value.empty()) value.setLength(value.length() - 1u);
    return value;
}

// An unsigned decimal number up to 65535, after optional blanks and a plus sign.
bool ReadUnsigned(const strings::CountedString& text, uint16_t& value) {
    unsigned i = 1, n = text.length();
    while (i <= n && text[i] == ' ')
        ++i;
    if (i <= n && text[i] == '+') ++i;
    // Nothing is left after the blanks and sign: an empty text, blanks alone or a lone plus is not
    // a number.
    if (i > n) return false;
    uint32_t v = 0;
    for (; i <= n; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + uint32_t(text[i] - '0');
        // Testing after each digit keeps v at 655359 or less before the test, so the 32-bit sum
        // cannot overflow.
        if (v > 0xFFFF) return false;
    }
    value = uint16_t(v);
    return true;
}

void ReadMargin(uint16_t nameLen, const char* name, uint16_t& margin) {
    const strings::CountedString value = EnvValue(nameLen, name);
    uint16_t v = 0;
    if (!value.empty() && ReadUnsigned(value, v)) margin = v;
}

// The bands from the top row down, eight rows each, the first row of a band in bit 7.
void DumpBands(int16_t top, int16_t width, const PixelReader& pixel) {
    const uint16_t keptLeftMargin = dumpState.dumpLeftMargin;
    ReadDumpMargins();
    // The count of an image line is 16-bit: a margin that would carry the widest line past it is
    // refused, as an unreadable value is.
    if (uint32_t(dumpState.dumpLeftMargin) + uint32_t(width) > 0xFFFF) {
        platform::hostWarning("GRLMRG=" + std::to_string(dumpState.dumpLeftMargin) +
                              " refused: with the " + std::to_string(width) +
                              " columns of the screen the printer's image line would pass 65535 "
                              "columns; the left margin stays " +
                              std::to_string(keptLeftMargin));
        dumpState.dumpLeftMargin = keptLeftMargin;
    }
    WriteLineFeeds(dumpState.dumpTopMargin);
    SetDumpLineSpacing();
    std::vector<uint8_t> band(static_cast<std::size_t>(width));
    for (int16_t b = top; b >= 0; b = int16_t(b - 8)) {
        std::fill(band.begin(), band.end(), uint8_t(0));
        int rows = 0;
        for (int m = 0; m < 8; ++m) {
            const int16_t y = int16_t(b - m);
            for (int16_t x = 0; x < width; ++x)
                band[x] = uint8_t((band[x] << 1) | (pixel(x, y) ? 1 : 0));
            ++rows;
            if (y == 0) break;
        }
        // A band cut short at row 0 is shifted so that its first row still lands in bit 7. From
        // top row 349 the last band starts at row 5, holds six rows and shifts by 2.
        for (uint8_t& v : band)
            v = uint8_t(v << (8 - rows));
        // n ends up one past the last column with a dot, so trailing blanks are not sent; an empty
        // band leaves n at 0 and sends just the line end.
        uint16_t n = 0;
        for (int16_t x = 0; x < width; ++x)
            if (band[x] != 0) n = uint16_t(x + 1);
        if (n > 0) {
            WriteHeader(uint16_t(dumpState.dumpLeftMargin + n));
            WriteZeros(dumpState.dumpLeftMargin);
            for (uint16_t x = 0; x < n; ++x)
                crt::PrinterWrite(band[x]);
        }
        WriteLineEnd();
    }
    crt::PrinterWrite(kEscape);
    crt::PrinterWrite(0x32); // ESC 2: line spacing 1/6 inch
    WriteLineFeeds(dumpState.dumpBottomMargin);
}

} // namespace

void Reset() {
    dumpState = DumpState{};
}

void PrinterDumpInit() {
    Reset();
}

void ReadDumpMargins() {
    ReadMargin(6, "GRLMRG", dumpState.dumpLeftMargin);
    ReadMargin(6, "GRTMRG", dumpState.dumpTopMargin);
    ReadMargin(6, "GRBMRG", dumpState.dumpBottomMargin);
}

void SetDumpLineSpacing() {
    const bool letterQuality = !EnvValue(6, "GRPRLQ").empty();
    crt::PrinterWrite(kEscape);
    crt::PrinterWrite(0x41);
    crt::PrinterWrite(letterQuality ? 7 : 8);
}

// The shadow raster holds two pixels a byte, 320 bytes a row: the byte of pixel x of row y, and
// whether the pixel of the pair (the even one in the low half) is lit.
uint32_t ShadowByte(platform::FarPtr raster, int16_t x, int16_t y) {
    return raster.linear() + 320u * uint32_t(y) + uint32_t(x) / 2;
}
constexpr bool PairPixel(uint8_t pair, int16_t x) {
    return ((x % 2 == 0) ? (pair & 0x0F) : (pair >> 4)) != 0;
}

bool ShadowPixel(platform::FarPtr raster, int16_t x, int16_t y) {
    return PairPixel(platform::machine().mem.read8(ShadowByte(raster, x, y)), x);
}

void DumpHerculesScreen() {
    DumpBands(347, 720, crt::HerculesPixel);
}

void DumpCgaScreen() {
    const bool wasText = crt::cga.textShown;
    if (wasText) crt::ShowGraphicsPage();
    DumpBands(199, 640, crt::CgaPixel);
    if (wasText) crt::ShowTextPage();
}

void DumpEgaShadow(platform::FarPtr raster) {
    DumpBands(kEgaRows - 1, kEgaWidth,
              [raster](int16_t x, int16_t y) { return ShadowPixel(raster, x, y); });
}

void PrintShadowEpson(platform::FarPtr raster, int16_t) {
    WriteLineFeeds(3);
    SetDumpLineSpacing();
    // The bands of eight pixels across, each row's the leftmost in bit 7, all made before the
    // first is printed: the shadow's rows read once each (plain memory, which printing leaves as
    // it is).
    constexpr int kBands = kEgaWidth / 8;
    static constexpr std::array<uint8_t, 256> kPairBits = [] { // the pair's two pixels, even first
        std::array<uint8_t, 256> t{};
        for (unsigned pair = 0; pair < 256; ++pair)
            t[pair] = uint8_t(PairPixel(uint8_t(pair), 0) << 1 | PairPixel(uint8_t(pair), 1));
        return t;
    }();
    std::array<std::array<uint8_t, kEgaRows>, kBands> bands;
    for (int16_t y = 0; y < kEgaRows; ++y) {
        std::array<uint8_t, kEgaWidth / 2> pairs;
        platform::machine().mem.copyOut(ShadowByte(raster, 0, y), pairs.data(), pairs.size());
        for (int b = 0; b < kBands; ++b) {
            const uint8_t* p = &pairs[std::size_t(4 * b)];
            bands[std::size_t(b)][std::size_t(y)] =
                uint8_t(kPairBits[p[0]] << 6 | kPairBits[p[1]] << 4 | kPairBits[p[2]] << 2 |
                        kPairBits[p[3]]);
        }
    }
    for (const std::array<uint8_t, kEgaRows>& band : bands) {
        uint16_t n = 0;
        for (uint16_t y = 0; y < kEgaRows; ++y)
            if (band[y] != 0) n = uint16_t(y + 1);
        if (n > 0) {
            WriteHeader(uint16_t(2 * n + 90));
            WriteZeros(90);
            for (uint16_t y = 0; y < n; ++y) {
                crt::PrinterWrite(band[y]);
                crt::PrinterWrite(band[y]);
            }
        }
        WriteLineEnd();
    }
    crt::PrinterWrite(kEscape);
    crt::PrinterWrite(0x32);
    crt::PrinterWrite(0x0C);
}

} // namespace prtdumps

#include "crt/rotdump.h"

#include "crt/raster.h"
#include "graphics/state.h"
#include "platform/core/machine.h"
#include "system/IOUNIT.h"

#include <array>

namespace crt {

namespace {

constexpr uint16_t kScreenSegment = 0xB800;
constexpr int16_t kHerculesRows = 348, kHerculesWidth = 720;
constexpr int16_t kCgaRows = 200, kCgaWidth = 640;

// The leftmost pixel of a screen byte is bit 7.
uint8_t ScreenByte(uint16_t offset) {
    return platform::machine().mem.read8(platform::FarPtr{kScreenSegment, offset});
}

// Column bytes of one band: byte y holds the eight pixels of row y; the count is 1 + the last y
// whose byte is not 0.
template <std::size_t kRows, class Reader>
uint16_t ReadBand(std::array<uint8_t, kRows>& band, Reader byteOf) {
    uint16_t n = 0;
    for (uint16_t y = 0; y < kRows; ++y) {
        band[y] = byteOf(int16_t(y));
        if (band[y] != 0) n = uint16_t(y + 1);
    }
    return n;
}

void DosHeader(uint8_t letter, uint16_t n) {
    DosPrinterOut(0x1B);
    DosPrinterOut(letter);
    DosPrinterOut(uint8_t(n));
    DosPrinterOut(uint8_t(n >> 8));
}

void DosBytes(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
        DosPrinterOut(b);
}

// The left margin of the image and each column byte `repeat` times, through the BIOS.
void BiosImage(uint16_t zeros, const uint8_t* band, uint16_t n, int repeat) {
    for (uint16_t i = 0; i < zeros; ++i)
        PrinterWrite(0);
    for (uint16_t y = 0; y < n; ++y)
        for (int k = 0; k < repeat; ++k)
            PrinterWrite(band[y]);
}

constexpr uint8_t kEtx = 0x03;
constexpr int16_t kSevenDotMargin = 150;

void DosRepeat(uint8_t b, int count) {
    for (int i = 0; i < count; ++i)
        DosPrinterOut(b);
}

// Pixels x0 .. x0 + 6 of row y, x0 in bit 0; pixels right of the screen are background.
template <class Pixel> uint8_t SevenDotColumn(int16_t x0, int16_t y, int16_t width, Pixel pixel) {
    uint8_t column = 0;
    for (int16_t k = 0; k < 7; ++k) {
        const int16_t x = int16_t(x0 + k);
        if (x < width && pixel(x, y)) column = uint8_t(column | (1 << k));
    }
    return column;
}

// Each column `repeat` times, a column of 03h doubled each time, line by line of seven pixels
// from the screen's left edge; 150 blank columns start every line.
template <class Pixel> void SevenDotBands(int16_t rows, int16_t width, int repeat, Pixel pixel) {
    DosRepeat(0, kSevenDotMargin);
    for (int16_t x0 = 0; x0 < width; x0 = int16_t(x0 + 7)) {
        for (int16_t y = 0; y < rows; ++y) {
            const uint8_t column = SevenDotColumn(x0, y, width, pixel);
            DosRepeat(column, column == kEtx ? 2 * repeat : repeat);
        }
        DosBytes({kEtx, 0x0E});
        DosRepeat(0, kSevenDotMargin);
    }
    DosBytes({kEtx, 0x02, 0x0C});
}

} // namespace

uint8_t HerculesScreenByte(int16_t x0, int16_t y) {
    const uint16_t r = uint16_t(kHerculesRows - 1 - y);
    return ScreenByte(uint16_t(0x2000 * (r % 4) + 90 * (r / 4) + x0 / 8));
}

uint8_t CgaScreenByte(int16_t x0, int16_t y) {
    const uint16_t r = uint16_t(kCgaRows - 1 - y);
    return ScreenByte(uint16_t(0x2000 * (r % 2) + 80 * (r / 2) + x0 / 8));
}

bool HerculesPixel(int16_t x, int16_t y) {
    return (HerculesScreenByte(x, y) & (0x80 >> (x % 8))) != 0;
}

bool CgaPixel(int16_t x, int16_t y) {
    return (CgaScreenByte(x, y) & (0x80 >> (x % 8))) != 0;
}

void DosPrinterOut(uint8_t b) {
    IOUNIT::DosCall(0x0500, 0, 0, b);
}

void PrinterWrite(uint8_t b) {
    platform::Registers r;
    r.ax = b; // AH 00h: print AL
    r.dx = 0;
    platform::machine().interrupt(0x17, r);
}

void PrintHerculesEpson() {
    DosBytes({0x0A, 0x0A, 0x0A, 0x1B, 0x41, 0x08});
    std::array<uint8_t, kHerculesRows> band{};
    for (int16_t x0 = 0; x0 < kHerculesWidth; x0 = int16_t(x0 + 8)) {
        const uint16_t n = ReadBand(band, [x0](int16_t y) { return HerculesScreenByte(x0, y); });
        if (n > 0) {
            DosHeader(0x4C, uint16_t(2 * n + 90));
            BiosImage(90, band.data(), n, 2);
        }
        DosBytes({0x0D, 0x0A});
    }
    DosBytes({0x1B, 0x32, 0x0C});
}

void PrintCgaEpson(int16_t doubleDensity) {
    const bool dense = (doubleDensity & 0xFF) != 0;
    const uint8_t letter = dense ? 0x4C : 0x4B;
    DosBytes({0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1B, 0x41, 0x08});
    // The graphics page into screen memory; a page already shown stays dark while it prints.
    if (graphics::state.cgaMode) CgaShowGraphics();
    std::array<uint8_t, kCgaRows> band{};
    for (int16_t x0 = 0; x0 < kCgaWidth; x0 = int16_t(x0 + 8)) {
        const uint16_t n = ReadBand(band, [x0](int16_t y) { return CgaScreenByte(x0, y); });
        if (n > 0) {
            DosHeader(letter, dense ? uint16_t(4 * n + 90) : uint16_t(2 * n + 45));
            BiosImage(dense ? 90 : 45, band.data(), n, dense ? 4 : 2);
        }
        DosBytes({0x0D, 0x0A});
    }
    DosBytes({0x1B, 0x32, 0x0C});
    ShowTextPage();
}

void SevenDotHercules() {
    DosRepeat(0x0A, 6);
    DosPrinterOut(kEtx);
    SevenDotBands(kHerculesRows, kHerculesWidth, 1, HerculesPixel);
}

void SevenDotCga() {
    DosRepeat(0x0A, 9);
    DosPrinterOut(kEtx);
    CgaShowGraphics();
    SevenDotBands(kCgaRows, kCgaWidth, 2, CgaPixel);
    CgaShowText();
}

} // namespace crt

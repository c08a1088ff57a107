// The EGA colour driver: pixels and stepped lines in write mode 2 through the bit mask, and a
// 4-bit shadow raster of the whole screen that brings the plot back after the text page.
#include "prtdumps/ega.h"

#include "crt/console.h"
#include "crt/pixels.h"
#include "graphics/state.h"
#include "platform/core/machine.h"
#include "system/IOUNIT.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace prtdumps {

EgaDriverState ega;

void ResetEga() {
    ega = EgaDriverState{};
}

namespace {

using platform::FarPtr;

constexpr uint16_t kScreenSegment = 0xA000;
constexpr uint16_t kGcIndex = 0x3CE, kGcData = 0x3CF;
constexpr uint8_t kRotateFunction = 3, kModeRegister = 5, kBitMask = 8;
constexpr uint8_t kReplace = 0x00, kXor = 0x18;
constexpr int16_t kTopRow = 349;
constexpr uint16_t kScreenRowBytes = 80, kShadowRowBytes = 320;
constexpr uint16_t kRedrawSegmentEnd = 0xFA00; // 200 rows of the shadow
constexpr uint16_t kRedrawSegmentStep = 0x0FA0;
constexpr FarPtr kEquipmentByte{0x0000, 0x0410};

platform::Memory& mem() {
    return platform::machine().mem;
}

platform::Registers Video(platform::Registers r) {
    platform::machine().interrupt(0x10, r);
    return r;
}

// Writes a graphics controller register and leaves the bit mask selected.
void SetGcRegister(uint8_t index, uint8_t value) {
    IOUNIT::PortOut(kGcIndex, index);
    IOUNIT::PortOut(kGcData, value);
    IOUNIT::PortOut(kGcIndex, kBitMask);
}

// Write mode 2: the mask goes to the bit mask register, a read loads the latches, the colour is
// written to the planes.
void ScreenPixel(uint16_t offset, uint8_t mask, int16_t colour) {
    IOUNIT::PortOut(kGcData, mask);
    (void)mem().read8(FarPtr{kScreenSegment, offset});
    mem().write8(FarPtr{kScreenSegment, offset}, uint8_t(colour));
}

uint16_t ScreenOffset(int16_t x, int16_t y) {
    return uint16_t(kScreenRowBytes * (kTopRow - y) + x / 8);
}

// The shadow byte at seg:off gets colour in its odd (high) or even (low) nibble.
void ShadowPixel(FarPtr at, bool odd, int16_t colour) {
    const uint8_t value = odd ? uint8_t(colour << 4) : uint8_t(colour);
    const uint8_t kept = odd ? 0x0F : 0xF0;
    const uint8_t old = mem().read8(at);
    mem().write8(at,
                 graphics::state.xorMode ? uint8_t(old ^ value) : uint8_t((old & kept) | value));
}

FarPtr FromLinear(uint32_t linear) {
    return FarPtr{uint16_t(linear >> 4), uint16_t(linear & 0x0F)};
}

// Offset steps of the shadow walk; a carry or borrow out of 16 bits moves the segment 64 KiB.
void AdvanceShadow(FarPtr& p, uint16_t n) {
    const uint16_t before = p.off;
    p.off = uint16_t(p.off + n);
    if (p.off < before) p.seg = uint16_t(p.seg + 0x1000);
}
void RetreatShadow(FarPtr& p, uint16_t n) {
    const uint16_t before = p.off;
    p.off = uint16_t(p.off - n);
    if (p.off > before) p.seg = uint16_t(p.seg - 0x1000);
}

// The error step of a stepped line: the diagonal step when the error turns positive.
void ErrorStep(int16_t& err, int16_t count, int16_t minor, int16_t axialDx, int16_t axialDy,
               int16_t diagDx, int16_t diagDy, int16_t& dx, int16_t& dy) {
    err = int16_t(err + minor);
    if (err > 0) {
        err = int16_t(err - count);
        dx = diagDx, dy = diagDy;
    } else {
        dx = axialDx, dy = axialDy;
    }
}

} // namespace

void OpenEgaScreen() {
    ega.savedBiosMode = Video({.ax = 0x0F00}).al();
    ega.savedEquipmentByte = mem().read8(kEquipmentByte);
    mem().write8(kEquipmentByte, uint8_t((ega.savedEquipmentByte & 0xCF) | 0x20));
    Video({.ax = 0x0010});
    SetGcRegister(kModeRegister, 0x02);
    ega.shadowLinear = uint32_t(graphics::state.egaRaster.seg) * 16;
}

void CloseEgaScreen() {
    IOUNIT::PortOut(kGcIndex, kModeRegister);
    IOUNIT::PortOut(kGcData, 0x00);
    mem().write8(kEquipmentByte, ega.savedEquipmentByte);
    Video({.ax = ega.savedBiosMode});
}

void EgaPutPixel(int16_t x, int16_t y, int16_t colour) {
    const graphics::GraphicsState& s = graphics::state;
    if (s.eraseMode) colour = 0;
    const uint16_t offset = ScreenOffset(x, y);
    IOUNIT::PortOut(kGcData, crt::pixelMasks[x % 8]);
    (void)mem().read8(FarPtr{kScreenSegment, offset});
    if (s.xorMode) SetGcRegister(kRotateFunction, kXor);
    mem().write8(FarPtr{kScreenSegment, offset}, uint8_t(colour));
    if (s.xorMode) SetGcRegister(kRotateFunction, kReplace);
    ShadowPixel(FromLinear(ega.shadowLinear + uint32_t(kShadowRowBytes) * uint32_t(y) + x / 2),
                (x & 1) != 0, colour);
}

void EgaStepLine(int16_t style, int16_t x0, int16_t y0, int16_t count, int16_t minor, int16_t err,
                 int16_t axialDx, int16_t axialDy, int16_t diagDx, int16_t diagDy, int16_t colour) {
    const graphics::GraphicsState& s = graphics::state;
    const uint16_t c0 = crt::lineStyleCounter;
    const int16_t err0 = err;
    if (s.eraseMode) colour = 0;
    SetGcRegister(kRotateFunction, s.xorMode ? kXor : kReplace);

    uint16_t offset = ScreenOffset(x0, y0);
    uint8_t mask = crt::pixelMasks[x0 % 8];
    for (int16_t i = 0; i < count; ++i) {
        int16_t dx = 0, dy = 0;
        ErrorStep(err, count, minor, axialDx, axialDy, diagDx, diagDy, dx, dy);
        if (dx > 0) {
            mask = uint8_t(mask >> 1);
            if (mask == 0) mask = 0x80, offset = uint16_t(offset + 1);
        } else if (dx < 0) {
            mask = uint8_t(mask << 1);
            if (mask == 0) mask = 0x01, offset = uint16_t(offset - 1);
        }
        if (dy > 0) offset = uint16_t(offset - kScreenRowBytes);
        if (dy < 0) offset = uint16_t(offset + kScreenRowBytes);
        if ((style & crt::lineStyleCounter) == 0) ScreenPixel(offset, mask, colour);
        crt::lineStyleCounter = uint16_t(crt::lineStyleCounter + 1);
    }
    SetGcRegister(kRotateFunction, kReplace);
    crt::lineStyleCounter = c0;

    err = err0;
    FarPtr at = FromLinear(ega.shadowLinear + uint32_t(kShadowRowBytes) * uint32_t(y0) + x0 / 2);
    bool odd = (x0 & 1) != 0;
    for (int16_t i = 0; i < count; ++i) {
        int16_t dx = 0, dy = 0;
        ErrorStep(err, count, minor, axialDx, axialDy, diagDx, diagDy, dx, dy);
        if (dx > 0) {
            if (odd) AdvanceShadow(at, 1);
            odd = !odd;
        } else if (dx < 0) {
            if (!odd) RetreatShadow(at, 1);
            odd = !odd;
        }
        if (dy > 0) AdvanceShadow(at, kShadowRowBytes);
        if (dy < 0) RetreatShadow(at, kShadowRowBytes);
        if ((style & crt::lineStyleCounter) == 0) ShadowPixel(at, odd, colour);
        crt::lineStyleCounter = uint16_t(crt::lineStyleCounter + 1);
    }
}

void EgaRedraw(platform::FarPtr raster, int16_t firstRow, int16_t rows) {
    IOUNIT::PortOut(kGcIndex, kBitMask);
    uint16_t offset = uint16_t(kScreenRowBytes * (kTopRow - firstRow));
    FarPtr at = raster;
    // A row of the raster at a time, as byte after byte from at would read it (the raster is
    // plain memory: reading it ahead of the drawing changes nothing).
    std::array<uint8_t, kShadowRowBytes> row{};
    auto readRow = [&at, &row]() {
        std::size_t done = 0;
        while (done < row.size()) {
            const uint32_t toEnd = at.off < kRedrawSegmentEnd ? uint32_t(kRedrawSegmentEnd - at.off)
                                                              : 0x10000u - at.off;
            const std::size_t run = std::min<std::size_t>(row.size() - done, toEnd);
            mem().copyOut(at.linear(), row.data() + done, run);
            done += run;
            at.off = uint16_t(at.off + run);
            if (at.off == kRedrawSegmentEnd)
                at.seg = uint16_t(at.seg + kRedrawSegmentStep), at.off = 0;
        }
    };
    // Four pixels from two raster bytes: the even pixel only when it is not 0, the odd always.
    auto drawFour = [&offset](uint8_t firstMask, uint8_t b0, uint8_t b1) {
        uint8_t mask = firstMask;
        for (uint8_t b : {b0, b1}) {
            if ((b & 0x0F) != 0) ScreenPixel(offset, mask, b & 0x0F);
            ScreenPixel(offset, uint8_t(mask >> 1), b >> 4);
            mask = uint8_t(mask >> 2);
        }
    };
    for (int16_t r = 0; r < rows; ++r) {
        readRow();
        for (uint16_t col = 0; col < kScreenRowBytes; ++col, offset = uint16_t(offset + 1)) {
            uint32_t four;
            std::memcpy(&four, &row[4u * col], 4);
            if (four == 0) continue; // eight pixels of colour 0: nothing drawn (most of a chart)
            const uint8_t a0 = row[4u * col], a1 = row[4u * col + 1];
            const uint8_t b0 = row[4u * col + 2], b1 = row[4u * col + 3];
            if ((a0 | a1) != 0) drawFour(0x80, a0, a1);
            if ((a0 | a1) != 0 || (b0 | b1) != 0) drawFour(0x08, b0, b1);
        }
        offset = uint16_t(offset - 2 * kScreenRowBytes);
    }
}

void EgaShowGraphics() {
    graphics::GraphicsState& s = graphics::state;
    if (s.graphicsShown || s.textSave.isNil()) return;
    s.graphicsShown = true;
    crt::SaveTextRows(s.textSave.seg, s.textSave.off, 0, 24);
    uint16_t row = 0, col = 0;
    crt::GetCursor(row, col);
    s.savedCursorRow = int16_t(row);
    s.savedCursorCol = int16_t(col);
    OpenEgaScreen();
    EgaRedraw(s.egaRaster, 0, 350);
}

void EgaShowText() {
    graphics::GraphicsState& s = graphics::state;
    if (!s.graphicsShown) return;
    s.graphicsShown = false;
    CloseEgaScreen();
    crt::RestoreTextRows(s.textSave.seg, s.textSave.off, 0, 24);
    // The cursor comes back where it was; the console's current row stays where the dialog left
    // it, as on the other adapters (the saved cursor may already stand on the next row).
    const uint16_t dialogRow = crt::state.currentRow;
    crt::SetCursor(uint16_t(s.savedCursorRow), uint16_t(s.savedCursorCol));
    crt::state.currentRow = dialogRow;
}

void SetEgaPalette(platform::FarPtr palette) {
    Video({.ax = 0x1002, .dx = palette.off, .es = palette.seg});
}

} // namespace prtdumps

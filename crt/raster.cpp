// The Hercules and CGA raster driver.
#include "crt/raster.h"

#include "MEMMGR/MEMMGR.h"
#include "crt/console.h"
#include "graphics/state.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "prtdumps/ega.h"
#include "system/IOUNIT.h"

#include <algorithm>

namespace crt {

RasterDriverState herculesDriver;
RasterDriverState cgaDriver;
CgaState cga;

// The sixteen values go to CRTC registers 0 to 15 in order. The two mode values after them differ
// only in the video enable bit, 0xA2 and 0xAA, so the picture can stay dark while the registers
// change.
const CrtcTable herculesGraphicsTable = {{0x37, 0x2D, 0x2F, 0x08, 0x57, 0x0C, 0x57, 0x57, 0x02,
                                          0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                                         0xA2,
                                         0xAA};
const CrtcTable herculesTextTable = {{0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D,
                                      0x0B, 0x0C, 0x00, 0x00, 0x00, 0x00},
                                     0x20,
                                     0x28};
const CrtcTable cgaGraphicsTable = {{0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06, 0x64, 0x70, 0x02, 0x01,
                                     0x06, 0x07, 0x00, 0x00, 0x00, 0x00},
                                    0x16,
                                    0x1E};
const CrtcTable cgaTextTable = {{0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06, 0x19, 0x1C, 0x02, 0x07, 0x06,
                                 0x07, 0x00, 0x00, 0x00, 0x00},
                                0x25,
                                0x2D};

namespace {

using platform::FarPtr;
using platform::Registers;

constexpr uint16_t kHerculesIndex = 0x3B4, kHerculesData = 0x3B5, kHerculesMode = 0x3B8,
                   kHerculesStatus = 0x3BA, kHerculesConfig = 0x3BF;
constexpr uint16_t kCgaIndex = 0x3D4, kCgaData = 0x3D5, kCgaMode = 0x3D8, kCgaColour = 0x3D9,
                   kCgaStatus = 0x3DA;
constexpr uint8_t kVideoEnable = 0x08;
constexpr int kRetraces = 20;
constexpr uint16_t kHerculesPageBytes = 0x8000;
// Screen rows are interleaved over banks this far apart: four on the Hercules page, two on CGA.
// Neighbouring rows therefore lie in different banks.
constexpr uint16_t kBankBytes = 0x2000;
constexpr uint16_t kTextSegment = 0xB800, kMonoSegment = 0xB000;
constexpr uint8_t kGraphicsCgaMode = 6, kMonoTextMode = 7;
// Where the "$"-terminated message of a missing Hercules card is put in the data segment.
constexpr uint16_t kMessageOffset = 0x4400;

platform::Memory& mem() {
    return platform::machine().mem;
}

// Reports what DetectEga last stored, so it is false until that has run and found a card.
bool EgaHardware() {
    return state.egaPresent != 0;
}

bool NoScreenDevice() {
    return !graphics::state.herculesMode && !graphics::state.cgaMode;
}

// CGA wins when both modes are set. With neither set this still returns the Hercules state, which
// is why PutPixel, StepLine and SetDriverClip ask NoScreenDevice first.
RasterDriverState& Driver() {
    return graphics::state.cgaMode ? cgaDriver : herculesDriver;
}

uint16_t PixelOffset(int16_t x, uint16_t row) {
    return graphics::state.cgaMode ? CgaPixelOffset(x, row) : HerculesPixelOffset(x, row);
}

uint32_t ScreenByte(uint16_t offset) {
    return FarPtr{kRasterSegment, offset}.linear();
}

// A pixel as PutPixel and StepLine combine it.
void CombinePixel(uint16_t offset, uint8_t mask) {
    const uint32_t at = ScreenByte(offset);
    // Erase is tested before xor and so wins when both are set. In xor mode, drawing the same
    // pixel twice restores the screen.
    uint8_t b = mem().read8(at);
    if (graphics::state.eraseMode)
        b = uint8_t(b & ~mask);
    else if (graphics::state.xorMode)
        b = uint8_t(b ^ mask);
    else
        b = uint8_t(b | mask);
    mem().write8(at, b);
}

// Runs only set or, in erase mode, clear.
void CombineRun(uint16_t offset, uint8_t mask) {
    const uint32_t at = ScreenByte(offset);
    uint8_t b = mem().read8(at);
    mem().write8(at, graphics::state.eraseMode ? uint8_t(b & ~mask) : uint8_t(b | mask));
}

Registers Interrupt(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t dx = 0) {
    Registers r;
    r.ax = ax;
    r.bx = bx;
    r.dx = dx;
    platform::machine().interrupt(n, r);
    return r;
}

void SetBiosMode(uint8_t mode) {
    Interrupt(0x10, mode);
}

bool EquipmentSaysMonochrome() {
    return (mem().read16(platform::kEquipmentWord.linear()) & 0x30) == 0x30;
}

// The index port selects the register that the next data write fills, so each pair must stay
// together and in this order.
void LoadCrtc(uint16_t indexPort, uint16_t dataPort, const CrtcTable& table) {
    for (uint8_t i = 0; i < table.registers.size(); ++i) {
        IOUNIT::PortOut(indexPort, i);
        IOUNIT::PortOut(dataPort, table.registers[i]);
    }
}

// Waits until the status bit reads as wanted. A port whose bit never changes (no card there, a
// display without retrace) is given up after more reads than a whole frame takes.
void WaitStatusBit(uint16_t port, uint8_t bit, bool wanted) {
    constexpr unsigned kMostReads = 0x10000;
    for (unsigned i = 0; i < kMostReads; ++i)
        if (((IOUNIT::PortIn(port) & bit) != 0) == wanted) return;
}

// Hercules: until bit 7 of the status reads 1, then until it reads 0.
void WaitHerculesRetrace() {
    WaitStatusBit(kHerculesStatus, 0x80, true);
    WaitStatusBit(kHerculesStatus, 0x80, false);
}

// CGA: while bit 3 of the status is 1, then until it is 1 again.
void WaitCgaRetrace() {
    WaitStatusBit(kCgaStatus, 0x08, false);
    WaitStatusBit(kCgaStatus, 0x08, true);
}

void CopyBlock(uint32_t to, uint32_t from, uint16_t bytes) {
    mem().copy(to, from, bytes);
}

uint32_t TextPage() {
    return FarPtr{cga.monoText ? kMonoSegment : kTextSegment, 0}.linear();
}

// Without an EGA, dualDisplay stays true and the CGA page switches return early, as text and
// graphics have separate displays. With an EGA the same finding moves to monoText, which puts the
// text page at 0xB000, and the switches still take place.
void DetectMonoText() {
    if (EquipmentSaysMonochrome()) cga.dualDisplay = true;
    if (EgaHardware()) {
        cga.monoText = cga.dualDisplay;
        cga.dualDisplay = false;
    }
}

// The card passes when memory above 16 KB exists and does not mirror the first 16 KB.
bool HerculesCardPresent() {
    // Each high word lies exactly 0x4000 bytes above its low partner, so memory that repeats after
    // 16 KB shows the same word at both.
    const FarPtr high1{kRasterSegment, 0x7FFE}, high2{kRasterSegment, 0x7FFC},
        low1{kRasterSegment, 0x3FFE}, low2{kRasterSegment, 0x3FFC};
    platform::Memory& m = mem();
    const uint16_t keepHigh1 = m.read16(high1), keepHigh2 = m.read16(high2),
                   keepLow1 = m.read16(low1), keepLow2 = m.read16(low2);
    // The low words are cleared before the high ones are marked; 0xABCD found low afterwards can
    // then only have come from a mirrored write.
    m.write16(low1, 0x0000);
    m.write16(low2, 0x0000);
    m.write16(high1, 0xABCD);
    m.write16(high2, 0xABCD);
    const bool passed = m.read16(high1) == 0xABCD && m.read16(high2) == 0xABCD &&
                        m.read16(low1) != 0xABCD && m.read16(low2) != 0xABCD;
    // The words go back whether or not the test passed, because it runs again each time the
    // Hercules graphics page is shown and must not damage the picture.
    m.write16(high1, keepHigh1);
    m.write16(high2, keepHigh2);
    m.write16(low1, keepLow1);
    m.write16(low2, keepLow2);
    return passed;
}

[[noreturn]] void HerculesNotFound() {
    static constexpr char kMessage[] = "\n\r\n\rHercules card not found. \n\r$";
    const FarPtr text{platform::kDataSegment, kMessageOffset};
    // DOS function 9 prints from DS:DX up to the "$", so the loop leaves out the string's closing
    // zero byte.
    for (std::size_t i = 0; i + 1 < sizeof kMessage; ++i)
        mem().write8(text + uint32_t(i), uint8_t(kMessage[i]));
    IOUNIT::DosCallSeg(0x0900, 0, 0, text.off, 0, 0, text.seg, 0);
    platform::runError("Hercules card not found.", 1); // also for the host's standard error
}

void HerculesShowGraphics() {
    IOUNIT::PortOut(kHerculesConfig, 0x03); // graphics allowed, page 1 enabled
    if (!HerculesCardPresent()) HerculesNotFound();
    SetHerculesMode(herculesGraphicsTable.loadingMode, herculesGraphicsTable);
}

void HerculesShowText() {
    SetHerculesMode(herculesTextTable.loadingMode, herculesTextTable);
}

// The clip starts as the whole screen, with both limits inclusive. Height 348 gives y from 0 to
// 347, counted upwards from the bottom row.
void OpenDriver(RasterDriverState& d, uint16_t height, int16_t xMax) {
    d.screenHeight = height;
    d.driverClip = {0, xMax, 0, int16_t(height - 1)};
}

} // namespace

// The two low bits of the row choose the bank, and each bank holds every fourth row at 90 bytes a
// row. For x = 100, row = 5 this is 8192 + 90 + 12 = 8294.
uint16_t HerculesPixelOffset(int16_t x, uint16_t row) {
    // 90 x (row div 4) as (2 + 8 + 16 + 64) x (row div 4).
    const uint16_t group = uint16_t(row >> 2);
    const uint16_t times90 = uint16_t((group << 1) + (group << 3) + (group << 4) + (group << 6));
    return uint16_t(((row & 3) << 13) + times90 + (uint16_t(x) >> 3));
}

// Even rows lie in the first bank and odd rows in the second, at 80 (64 + 16) bytes a row. For x =
// 100, row = 5 this is 8192 + 160 + 12 = 8364.
uint16_t CgaPixelOffset(int16_t x, uint16_t row) {
    const uint16_t pair = uint16_t(row >> 1);
    return uint16_t(((row & 1) << 13) + (pair << 6) + (pair << 4) + (uint16_t(x) >> 3));
}

void ResetRaster() {
    lineStyleCounter = 0;
    herculesDriver = RasterDriverState{};
    cgaDriver = RasterDriverState{};
    cga = CgaState{};
}

void ResetLineStyle() {
    lineStyleCounter = 0;
}

void SetHerculesMode(uint8_t mode, const CrtcTable& table) {
    platform::Machine& m = platform::machine();
    // Interrupts stay off so that no handler can touch the card between an index write and its
    // data write.
    m.cli();
    IOUNIT::PortOut(kHerculesMode, mode);
    LoadCrtc(kHerculesIndex, kHerculesData, table);
    m.sti();
    for (int i = 0; i < kRetraces; ++i)
        WaitHerculesRetrace();
    // The video comes on only after the display has had its retraces to settle. The bit is added,
    // not or-ed, so mode must not contain it already: 0xA2 + 0x08 = 0xAA.
    IOUNIT::PortOut(kHerculesMode, uint8_t(mode + kVideoEnable));
}

// Waits nine timer ticks, about half a second. The 16-bit difference survives a wrap: from 0xFFFC
// to 0x0005 is still 9. A nonzero AL means midnight has passed and the count has restarted, which
// also ends the wait.
void WaitTicks() {
    const uint16_t start = Interrupt(0x1A, 0x0000).dx;
    for (;;) {
        const Registers r = Interrupt(0x1A, 0x0000);
        if (uint16_t(r.dx - start) >= 9 || r.al() != 0) return;
    }
}

// The image buffer stands for both: once it is set, neither is allocated again, so the switches
// can call this freely.
void AllocScreenBuffers() {
    if (!cga.cgaImageSave.isNil()) return;
    cga.cgaImageSave = {MEMMGR::AllocBlockOrStop(kCgaImageBytes), 0};
    cga.cgaTextSave = {MEMMGR::AllocBlockOrStop(kCgaTextBytes), 0};
}

void CgaShowGraphics() {
    if (cga.dualDisplay) return;
    AllocScreenBuffers();
    const bool ega = EgaHardware();
    // A BIOS mode change homes the cursor, so its position is kept here for CgaShowText to put
    // back.
    if (ega || CheckBiosSignature()) cga.savedCursor = Interrupt(0x10, 0x0300).dx;
    // The page already shown stays visible (the printout shows it again while it prints): only
    // a switch from the text page turns the video off for the change of mode.
    if (!cga.textShown) return;
    if (!ega) IOUNIT::PortOut(kCgaMode, uint8_t(cga.modeControlCopy & ~kVideoEnable));
    // The text must be saved before the mode changes, since the graphics page can occupy the same
    // memory.
    CopyBlock(cga.cgaTextSave.linear(), TextPage(), kCgaTextBytes);
    cga.textShown = false;
    if (ega) {
        const uint32_t equipment = platform::kEquipmentWord.linear();
        const uint8_t kept = mem().read8(equipment);
        // The BIOS goes by these bits when it sets a mode, so they name a colour display for the
        // moment: 0x3D becomes 0x2D. The old byte returns after the wait, and DetectMonoText
        // depends on that when it reads the word again.
        mem().write8(equipment, uint8_t((kept & ~0x30) | 0x20)); // 80x25 colour
        SetBiosMode(kGraphicsCgaMode);
        WaitTicks();
        mem().write8(equipment, kept);
    } else {
        LoadCrtc(kCgaIndex, kCgaData, cgaGraphicsTable);
        IOUNIT::PortOut(kCgaMode, cgaGraphicsTable.loadingMode);
        for (int i = 0; i < kRetraces; ++i)
            WaitCgaRetrace();
        IOUNIT::PortOut(kCgaColour, 0x3F);
    }
    // The saved picture is back in memory before the final mode value turns the video on, so the
    // direct way does not show the old contents.
    CopyBlock(FarPtr{kRasterSegment, 0}.linear(), cga.cgaImageSave.linear(), kCgaImageBytes);
    if (!ega) {
        // The copy records what was last sent to the mode port, and the next switch derives its
        // video-off value from it.
        cga.modeControlCopy = cgaGraphicsTable.finalMode;
        IOUNIT::PortOut(kCgaMode, cga.modeControlCopy);
    }
}

void CgaShowText() {
    AllocScreenBuffers();
    if (cga.dualDisplay) return;
    // Only a visible graphics page is saved. With text already showing, the copy would replace the
    // kept picture with text.
    if (!cga.textShown)
        CopyBlock(cga.cgaImageSave.linear(), FarPtr{kRasterSegment, 0}.linear(), kCgaImageBytes);
    cga.textShown = true;
    const bool ega = EgaHardware();
    const bool signature = !ega && CheckBiosSignature();
    if (ega || signature) {
        // The mode set and the cursor call belong in this order, as the mode set would otherwise
        // move the cursor away again.
        SetBiosMode(ega ? cga.textModeNumber : kMonoTextMode);
        Interrupt(0x10, 0x0200, 0, cga.savedCursor);
        if (!cga.monoText) WaitTicks();
    } else {
        IOUNIT::PortOut(kCgaMode, uint8_t(cga.modeControlCopy & ~kVideoEnable));
        IOUNIT::PortOut(kCgaColour, 0x00);
        LoadCrtc(kCgaIndex, kCgaData, cgaTextTable);
        IOUNIT::PortOut(kCgaMode, cgaTextTable.loadingMode);
        for (int i = 0; i < kRetraces; ++i)
            WaitCgaRetrace();
    }
    CopyBlock(TextPage(), cga.cgaTextSave.linear(), kCgaTextBytes);
    if (!ega && !signature) {
        cga.modeControlCopy = cgaTextTable.finalMode;
        IOUNIT::PortOut(kCgaMode, cga.modeControlCopy);
    }
}

void CgaOpen() {
    // Claiming that text is shown makes the CgaShowGraphics call below carry out the full switch,
    // including the save of the present text screen.
    cga.textShown = true;
    AllocScreenBuffers();
    if (EgaHardware())
        cga.textModeNumber = 3;
    else
        IOUNIT::PortOut(kHerculesConfig, 0x00);
    // This is what blanks the first picture: CgaShowGraphics copies the buffer to the screen after
    // changing the mode.
    mem().fill(cga.cgaImageSave.linear(), 0, kCgaImageBytes);
    DetectMonoText();
    // With the text page on the monochrome display the way back to text is that display's mode,
    // so that the BIOS writes the dialog where the text page is.
    if (cga.monoText) cga.textModeNumber = kMonoTextMode;
    // Cleared so that CgaShowGraphics does not return early and the graphics mode is really set
    // once, even with two displays. The second DetectMonoText then finds the two displays again.
    cga.dualDisplay = false;
    CgaShowGraphics();
    if (!CheckBiosSignature()) DetectMonoText();
    OpenDriver(cgaDriver, 200, 639);
}

void OpenRasterScreen() {
    const graphics::GraphicsState& s = graphics::state;
    if (s.cgaMode) {
        CgaOpen();
    } else if (s.herculesMode) {
        // The page has to be enabled at the configuration port before its memory can be cleared
        // and tested.
        IOUNIT::PortOut(kHerculesConfig, 0x03);
        mem().fill(FarPtr{kRasterSegment, 0}.linear(), 0, kHerculesPageBytes);
        HerculesShowGraphics();
        OpenDriver(herculesDriver, 348, 719);
    }
}

void ShowGraphicsPage() {
    const graphics::GraphicsState& s = graphics::state;
    if (s.egaMode) {
        prtdumps::EgaShowGraphics();
    } else if (s.cgaMode) {
        CgaShowGraphics();
    } else if (s.herculesMode) {
        HerculesShowGraphics();
    }
}

void ShowTextPage() {
    const graphics::GraphicsState& s = graphics::state;
    if (s.egaMode)
        prtdumps::EgaShowText();
    else if (s.cgaMode)
        CgaShowText();
    else if (s.herculesMode)
        HerculesShowText();
}

// Pixels outside the driver's clip are dropped. As y counts from the bottom, y = 0 on a 348-row
// screen is row 347.
void PutPixel(int16_t x, int16_t y) {
    if (NoScreenDevice()) return;
    const RasterDriverState& d = Driver();
    const DriverClip& c = d.driverClip;
    if (x < c.xMin || x > c.xMax || y < c.yMin || y > c.yMax) return;
    const uint16_t row = uint16_t(d.screenHeight - 1 - y);
    CombinePixel(PixelOffset(x, row), pixelMasks[x & 7]);
}

// Fills a partial first byte, whole bytes, then a partial last byte. From 5 to 20 these are mask
// 0x07, one 0xFF and mask 0xF8, 3 + 8 + 5 pixels. Only a one-pixel line meets the clip, through
// PutPixel, so longer ones must already lie on the screen.
void HorizontalLine(int16_t x1, int16_t y, int16_t x2) {
    const int16_t a = std::min(x1, x2), b = std::max(x1, x2);
    if (a == b) {
        PutPixel(a, y);
        return;
    }
    unsigned n = unsigned(b - a + 1);
    const uint16_t row = uint16_t(Driver().screenHeight - 1 - y);
    uint16_t p = PixelOffset(a, row);
    const unsigned s = unsigned(a) & 7;
    if (s != 0) {
        uint8_t mask = 0;
        // The count ends the loop as well, for a run that stays inside one byte: 2 to 4 gives
        // 0x38.
        for (uint8_t bit = uint8_t(0x80 >> s); bit != 0 && n > 0; bit >>= 1, --n)
            mask |= bit;
        CombineRun(p, mask);
        ++p;
        if (n == 0) return;
    }
    // Whole bytes need no read first, since all eight of their pixels get the same value.
    const uint8_t whole = graphics::state.eraseMode ? 0x00 : 0xFF;
    unsigned bytes = n / 8;
    for (; bytes >= 2; bytes -= 2, p = uint16_t(p + 2))
        mem().write16(FarPtr{kRasterSegment, p}, uint16_t(whole << 8 | whole));
    if (bytes == 1) mem().write8(ScreenByte(p++), whole);
    const unsigned m = n % 8;
    // The signed shift drags the top bit along, setting m bits from the left: m = 3 gives 0xE0.
    if (m != 0) CombineRun(p, uint8_t(int8_t(0x80) >> (m - 1)));
}

// Walks down the screen from the larger y, without clipping longer lines, so both ends must be on
// the screen.
void VerticalLine(int16_t x, int16_t y1, int16_t y2) {
    const int16_t top = std::max(y1, y2), bottom = std::min(y1, y2);
    if (top == bottom) {
        PutPixel(x, top);
        return;
    }
    const bool cgaForm = graphics::state.cgaMode;
    const uint16_t pageEnd = cgaForm ? 0x4000 : 0x8000, rowBytes = cgaForm ? 80 : 90;
    unsigned n = unsigned(top - bottom + 1);
    uint16_t p = PixelOffset(x, uint16_t(Driver().screenHeight - 1 - top));
    const uint8_t mask = pixelMasks[x & 7];
    for (; n > 0; --n) {
        CombineRun(p, mask);
        p = uint16_t(p + kBankBytes);
        // Past the last bank the walk returns to the first, one row of bytes further on. On
        // Hercules row 3 starts at 0x6000; adding 0x2000 reaches 0x8000, which becomes 90, the
        // start of row 4.
        if (p >= pageEnd) p = uint16_t(p - pageEnd + rowBytes);
    }
}

// Takes count steps along the line, moving before it plots, so the start point itself is not
// drawn. With count 4, minor 2 and err -2, the steps run axial, diagonal, axial, diagonal. Points
// are not tested against the clip, so the caller must keep them on the screen.
void StepLine(int16_t style, int16_t x0, int16_t y0, int16_t count, int16_t minor, int16_t err,
              int16_t axialDx, int16_t axialDy, int16_t diagDx, int16_t diagDy) {
    if (NoScreenDevice()) return;
    RasterDriverState& d = Driver();
    d.stepCounter = lineStyleCounter;
    int16_t x = x0, y = y0;
    for (uint16_t i = 0; i < uint16_t(count); ++i) {
        err = int16_t(err + minor);
        if (err > 0) {
            err = int16_t(err - count);
            x = int16_t(x + diagDx);
            y = int16_t(y + diagDy);
        } else {
            x = int16_t(x + axialDx);
            y = int16_t(y + axialDy);
        }
        d.stepCounter = uint16_t(d.stepCounter + 1);
        // A pixel is drawn where the counter has none of the style's bits. Style 0 is solid, 1
        // draws every second pixel, and 4 gives four on, four off.
        if ((uint16_t(style) & d.stepCounter) == 0)
            CombinePixel(PixelOffset(x, uint16_t(d.screenHeight - 1 - y)), pixelMasks[x & 7]);
    }
    // Handing the counter back lets the next line continue the dashes where this one stopped.
    lineStyleCounter = d.stepCounter;
}

// The limits are inclusive and stored as given, without trimming to the screen; PutPixel has no
// other bounds test, so they must lie within it.
void SetDriverClip(int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax) {
    if (NoScreenDevice()) return;
    Driver().driverClip = {xMin, xMax, yMin, yMax};
}

// An EGA counts as one display whatever the equipment word says; without it, a monochrome setting
// there means a second one.
int16_t CountDisplays() {
    if (EgaHardware()) return 1;
    return EquipmentSaysMonochrome() ? 2 : 1;
}

} // namespace crt

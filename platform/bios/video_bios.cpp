/*
 * Serves INT 10h by keeping the mode, width and cursor in the BIOS data area and writing
 * characters into text memory. call() picks the routine by AH; the mode setters program the card
 * and store the mode, and the cursor, scroll and text routines read that state back to find their
 * cells. Because the state lives in the machine's memory, a program that changes those bytes also
 * changes what these routines do. The constructor sets a text mode, so the state is filled in
 * before the first call.
 */
#include "platform/bios/video_bios.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/core/bios_data_area.h"
#include "platform/video/display.h"
#include "platform/video/ega_card.h"

#include <algorithm>

namespace platform {

namespace {
// CgaMono and EgaMono pass both this test and hasColour, so they take mode 7 as well as colour
// modes; Hercules takes only mode 7.
bool hasMono(Adapter a) {
    return a == Adapter::Hercules || a == Adapter::CgaMono || a == Adapter::EgaMono;
}
bool hasColour(Adapter a) {
    return a != Adapter::Hercules;
}
bool isTextMode(uint8_t mode) {
    return mode <= 3 || mode == 7;
}
bool hasEga(Adapter a) {
    return a == Adapter::Ega || a == Adapter::EgaMono;
}
constexpr uint8_t kCgaGraphicsMode = 6; // 640x200, two colours
constexpr uint8_t kEgaGraphicsMode = 0x10;
constexpr uint32_t kCgaPageBytes = 0x4000;
// Mode control values of the CGA for the BIOS modes 0..6, and the MDA/Hercules one for mode 7.
constexpr uint8_t kCgaModeControl[7] = {0x2C, 0x28, 0x2D, 0x29, 0x2A, 0x2E, 0x1E};
constexpr uint8_t kMonoModeControl = 0x29;

// The EGA's registers as each BIOS mode leaves them, for the registers that decide what the card
// shows: the graphics controller's miscellaneous register (graphics or text, memory map) and the
// attribute controller's mode control.
constexpr uint8_t kEgaMiscText = 0x0E;     // text, B800h, odd/even
constexpr uint8_t kEgaMiscCga = 0x0F;      // graphics, B800h, odd/even (mode 6)
constexpr uint8_t kEgaMiscPlanar = 0x05;   // graphics, A000h for 64 KiB (mode 10h)
constexpr uint8_t kEgaAttrText = 0x08;     // text, blinking
constexpr uint8_t kEgaAttrGraphics = 0x01; // graphics
} // namespace

// Index and value go through the same port, so the order matters: the status read makes the next
// write an index, and the one after it the value. The last write gives the palette back to the
// display, which would otherwise stay blank.
void VideoBios::egaAttribute(uint8_t reg, uint8_t value) {
    m_.in(EgaCrtc::kInputStatusPort); // the attribute controller takes an address next
    m_.out(EgaAttributeController::kPort, reg);
    m_.out(EgaAttributeController::kPort, value);
    m_.out(EgaAttributeController::kPort, EgaAttributeController::kPaletteToDisplay);
}

void VideoBios::egaGraphics(uint8_t reg, uint8_t value) {
    m_.out(EgaGraphicsController::kAddressPort, reg);
    m_.out(EgaGraphicsController::kDataPort, value);
}

// Outside mode 10h this sets two registers, ignores keepMemory and leaves the data area to the
// caller; for mode 10h it also stores the mode and columns itself.
void VideoBios::programEga(uint8_t mode, bool keepMemory) {
    if (mode != kEgaGraphicsMode) {
        egaGraphics(EgaGraphicsController::kMiscellaneous,
                    mode == kCgaGraphicsMode ? kEgaMiscCga : kEgaMiscText);
        egaAttribute(EgaAttributeController::kModeControl,
                     mode == kCgaGraphicsMode ? kEgaAttrGraphics : kEgaAttrText);
        return;
    }
    // Mode 10h: all planes written, the graphics controller at its defaults, the standard
    // palette on a black border.
    m_.out(EgaSequencer::kAddressPort, EgaSequencer::kMapMask);
    m_.out(EgaSequencer::kDataPort, 0x0F);
    // Registers not picked out below become 0, which means no set/reset, no rotation and write
    // mode 0. With the bit mask at FFh a byte then reaches the planes unchanged, as the clearing
    // fill below needs.
    for (uint8_t reg = 0; reg < EgaGraphicsController::kCount; ++reg) {
        uint8_t value = 0;
        if (reg == EgaGraphicsController::kMiscellaneous) value = kEgaMiscPlanar;
        if (reg == EgaGraphicsController::kColourDontCare) value = 0x0F;
        if (reg == EgaGraphicsController::kBitMask) value = 0xFF;
        egaGraphics(reg, value);
    }
    for (uint8_t i = 0; i < EgaAttributeController::kPaletteSize; ++i)
        egaAttribute(i, EgaCard::kDefaultPalette[i]);
    egaAttribute(EgaAttributeController::kOverscan, 0);
    egaAttribute(EgaAttributeController::kModeControl, kEgaAttrGraphics);
    // Written as the controller now stands, zeros reach every plane.
    if (!keepMemory) m_.mem.fill(FarPtr{EgaCard::kSegment, 0}.linear(), 0, EgaPlanes::kPlaneBytes);
    m_.mem.write8(biosData(kBdaVideoMode), mode);
    m_.mem.write16(biosData(kBdaColumns), 80);
}

// Function 10h: AL 00h palette register BL to BH, 01h the border to BH, 02h the 16 palette
// registers and the border from the 17 bytes at ES:DX.
void VideoBios::egaPalette(const Registers& r) {
    switch (r.al()) {
    case 0x00:
        // Higher numbers are dropped, so this call cannot reach the control registers that lie
        // above the palette.
        if (r.bl() < EgaAttributeController::kPaletteSize) egaAttribute(r.bl(), r.bh());
        break;
    case 0x01:
        egaAttribute(EgaAttributeController::kOverscan, r.bh());
        break;
    case 0x02: {
        const FarPtr table{r.es, r.dx};
        for (uint8_t i = 0; i < EgaAttributeController::kPaletteSize; ++i)
            egaAttribute(i, m_.mem.read8(table + i));
        egaAttribute(EgaAttributeController::kOverscan, m_.mem.read8(table + 16u));
        break;
    }
    default:
        break;
    }
}

VideoBios::VideoBios(Machine& m) : m_(m) {
    bool mono = monochromePrimary(m.config().adapter);
    setMode(mono ? 7 : 3, false);
}

uint8_t VideoBios::mode() const {
    return m_.mem.read8(biosData(kBdaVideoMode));
}
unsigned VideoBios::columns() const {
    return m_.mem.read16(biosData(kBdaColumns));
}
uint16_t VideoBios::textSegment() const {
    return mode() == 7 ? kMonoTextSegment : kColourTextSegment;
}
uint8_t VideoBios::cursorRow() const {
    return m_.mem.read8(biosData(kBdaCursor + 1));
}
uint8_t VideoBios::cursorCol() const {
    return m_.mem.read8(biosData(kBdaCursor));
}
uint16_t VideoBios::cursorShape() const {
    return uint16_t(m_.mem.read8(biosData(kBdaCursorShape + 1)) << 8 |
                    m_.mem.read8(biosData(kBdaCursorShape)));
}
bool VideoBios::textModeShown() const {
    return isTextMode(mode());
}

void VideoBios::setCursor(uint8_t row, uint8_t col) {
    m_.mem.write8(biosData(kBdaCursor), col);
    m_.mem.write8(biosData(kBdaCursor + 1), row);
}

// Tells whether the text page can be seen, which takes more than a text mode: a picture on the
// display may cover it.
bool VideoBios::textPageVisible() const {
    if (!textModeShown()) return false;
    // A monochrome display beside a colour one shows its text whatever the colour one shows.
    if (mode() == 7 && hasColour(m_.config().adapter)) return true;
    // Without a registry no picture can cover the text, so the page counts as visible.
    const auto* displays = m_.get<DisplayRegistry>();
    return !(displays && displays->pictureShown());
}

// Accepts only modes 6 and 10h, so 4 and 5 are refused; a refusal returns false before anything is
// changed.
bool VideoBios::setGraphicsMode(uint8_t mode, bool keepMemory) {
    Adapter a = m_.config().adapter;
    if (mode == kEgaGraphicsMode) {
        if (!hasEga(a) || !m_.get<EgaCard>()) return false;
        programEga(mode, keepMemory);
        return true;
    }
    if (mode != kCgaGraphicsMode || !hasColour(a)) return false;
    m_.mem.write8(biosData(kBdaVideoMode), mode);
    m_.mem.write16(biosData(kBdaColumns), 80);
    m_.mem.write16(biosData(kBdaPageSize), uint16_t(kCgaPageBytes));
    m_.mem.write8(biosData(kBdaActivePage), 0);
    setCursor(0, 0);
    if (!hasEga(a)) {
        m_.out(0x3D8, kCgaModeControl[mode]);
        m_.out(0x3D9, 0x3F);
    } else {
        programEga(mode, keepMemory);
    }
    // The picture needs 16000 bytes, but its even and odd lines sit in two banks 2000h apart, so
    // the whole 16 KiB is cleared.
    if (!keepMemory) m_.mem.fill(FarPtr{kColourTextSegment, 0}.linear(), 0, kCgaPageBytes);
    return true;
}

// Returns false with nothing changed when the adapter cannot show the mode. Otherwise the card is
// programmed first, then the data area is written, and the page is cleared last.
bool VideoBios::setMode(uint8_t mode, bool keepMemory) {
    Adapter a = m_.config().adapter;
    if (!isTextMode(mode)) return setGraphicsMode(mode, keepMemory);
    if ((mode == 7 && !hasMono(a)) || (mode != 7 && !hasColour(a))) return false;
    if (mode == 7)
        m_.out(0x3B8, kMonoModeControl);
    else if (!hasEga(a))
        m_.out(0x3D8, kCgaModeControl[mode]);
    // The EGA's picture goes at any other mode, also at the monochrome display's mode 7 beside it.
    if (hasEga(a)) programEga(mode, keepMemory);
    unsigned cols = mode <= 1 ? 40 : 80;
    m_.mem.write8(biosData(kBdaVideoMode), mode);
    m_.mem.write16(biosData(kBdaColumns), uint16_t(cols));
    m_.mem.write16(biosData(kBdaPageSize), uint16_t(cols * kTextRows * 2));
    m_.mem.write8(biosData(kBdaActivePage), 0);
    setCursor(0, 0);
    uint16_t shape = mode == 7 ? 0x0B0C : 0x0607;
    m_.mem.write8(biosData(kBdaCursorShape), uint8_t(shape));
    m_.mem.write8(biosData(kBdaCursorShape + 1), uint8_t(shape >> 8));
    if (!keepMemory) {
        // textSegment() depends on the stored mode, so this must follow the data area writes; each
        // cell becomes a space (20h) with attribute 07h.
        uint32_t base = FarPtr{textSegment(), 0}.linear();
        for (unsigned i = 0; i < cols * kTextRows; ++i)
            m_.mem.write16(base + 2 * i, 0x0720);
    }
    return true;
}

// A cell is two bytes, character then attribute: at 80 columns, row 2, column 5 is (2 * 80 + 5) *
// 2 = 330 bytes into the segment.
uint32_t VideoBios::cellAddress(unsigned row, unsigned col) const {
    return FarPtr{textSegment(), uint16_t((row * columns() + col) * 2)}.linear();
}

void VideoBios::scroll(bool up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                       uint8_t right, uint8_t attr) {
    unsigned cols = columns();
    bottom = uint8_t(std::min<unsigned>(bottom, kTextRows - 1));
    right = uint8_t(std::min<unsigned>(right, cols - 1));
    if (top > bottom || left > right) return;
    unsigned height = bottom - top + 1;
    // Zero lines, or more than the window holds, blank the whole window: with lines equal to
    // height neither copy loop runs.
    if (lines == 0 || lines > height) lines = uint8_t(height);
    // Such a scroll replaces every row, so the host gets to show the page before it is lost.
    if (lines == kTextRows) showPageToHost();
    auto copyRow = [&](unsigned to, unsigned from) {
        for (unsigned c = left; c <= right; ++c)
            m_.mem.write16(cellAddress(to, c), m_.mem.read16(cellAddress(from, c)));
    };
    auto blankRow = [&](unsigned r) {
        for (unsigned c = left; c <= right; ++c)
            m_.mem.write16(cellAddress(r, c), uint16_t(attr << 8 | ' '));
    };
    if (up) {
        for (unsigned r = top; r + lines <= bottom; ++r)
            copyRow(r, r + lines);
        for (unsigned r = bottom + 1 - lines; r <= bottom; ++r)
            blankRow(r);
    } else {
        // Runs from the bottom for the same reason: with those numbers rows 8 to 5 move to 10 to
        // 7. As lines is at least 1, r cannot wrap below zero.
        for (unsigned r = bottom; r >= top + lines; --r)
            copyRow(r, r - lines);
        for (unsigned r = top; r < top + lines; ++r)
            blankRow(r);
    }
}

// The cursor does not move, and without withAttr the cells keep their colours.
void VideoBios::writeCells(uint8_t ch, uint8_t attr, uint16_t count, bool withAttr) {
    // The cells follow each other in memory, past the end of the row; they stop at the end of
    // the page.
    unsigned cells = columns() * kTextRows;
    unsigned at = cursorRow() * columns() + cursorCol();
    uint32_t base = FarPtr{textSegment(), 0}.linear();
    for (unsigned i = 0; i < count && at < cells; ++i, ++at) {
        m_.mem.write8(base + 2 * at, ch);
        if (withAttr) m_.mem.write8(base + 2 * at + 1, attr);
    }
}

void VideoBios::teletype(uint8_t ch) {
    unsigned row = cursorRow(), col = cursorCol();
    unsigned cols = columns();
    switch (ch) {
    case 0x07:
        return;
    case 0x08:
        // Backspace only moves the cursor: it erases nothing and stops at column 0.
        if (col > 0) --col;
        break;
    case 0x0D:
        col = 0;
        break;
    case 0x0A:
        ++row;
        break;
    default:
        // Only the character byte is written, so the cell keeps its attribute.
        m_.mem.write8(cellAddress(row, col), ch);
        if (++col >= cols) {
            col = 0;
            ++row;
        }
        break;
    }
    // Reached by a line feed on the bottom row or by filling its last column; in the second case
    // col is already 0, so the attribute comes from the first cell of that row.
    if (row >= kTextRows) {
        // The new bottom line takes the attribute of the cell the cursor was on.
        uint8_t attr = m_.mem.read8(cellAddress(kTextRows - 1, std::min(col, cols - 1)) + 1);
        scroll(true, 1, 0, 0, kTextRows - 1, uint8_t(cols - 1), attr);
        row = kTextRows - 1;
    }
    setCursor(uint8_t(row), uint8_t(col));
}

// The host hangs on the keyboard BIOS, which installBios fits after this one, so either may be
// absent and the call then does nothing.
void VideoBios::showPageToHost() {
    if (auto* kb = m_.get<KeyboardBios>(); kb && kb->host()) kb->host()->refresh();
}

void VideoBios::call(Registers& r) {
    switch (r.ah()) {
    case 0x00:
        showPageToHost();
        // Bit 7 of AL asks to keep the memory: 83h sets mode 3 without clearing the page.
        setMode(r.al() & 0x7F, (r.al() & 0x80) != 0);
        break;
    case 0x01:
        m_.mem.write8(biosData(kBdaCursorShape), r.cl());
        m_.mem.write8(biosData(kBdaCursorShape + 1), r.ch());
        break;
    case 0x02:
        // Only page 0 has a cursor here; calls for other pages are ignored.
        if (r.bh() == 0) setCursor(r.dh(), r.dl());
        break;
    case 0x03:
        r.setDh(cursorRow());
        r.setDl(cursorCol());
        r.cx = cursorShape();
        break;
    case 0x06:
    case 0x07:
        // Skipped in graphics modes, where cell addresses would not match the picture's layout.
        if (textModeShown()) scroll(r.ah() == 0x06, r.al(), r.ch(), r.cl(), r.dh(), r.dl(), r.bh());
        break;
    case 0x09:
    case 0x0A:
        if (textModeShown() && r.bh() == 0) writeCells(r.al(), r.bl(), r.cx, r.ah() == 0x09);
        break;
    case 0x0E:
        if (textModeShown()) teletype(r.al());
        break;
    case 0x10:
        if (hasEga(m_.config().adapter)) egaPalette(r);
        break;
    case 0x0F:
        r.setAl(mode());
        r.setAh(uint8_t(columns()));
        r.setBh(0);
        break;
    case 0x12:
        // Programs detect an EGA by BL changing from 10h, so other adapters must leave the
        // registers as they are.
        if (r.bl() == 0x10) {
            Adapter a = m_.config().adapter;
            if (a == Adapter::Ega || a == Adapter::EgaMono) {
                r.setBh(0); // colour mode
                r.setBl(3); // 256 KiB
                r.setCl(9); // switches of an enhanced colour display
            }
        }
        break;
    default:
        break;
    }
}

void installVideoBios(Machine& m) {
    // The handler holds v by reference, so v must live as long as the service.
    VideoBios& v = m.make<VideoBios>(m);
    m.installService(0x10, [&v](Registers& r) { v.call(r); });
}

} // namespace platform

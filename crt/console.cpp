/*
 * Drives an 80x25 text screen, its cursor and the keyboard through BIOS and DOS interrupts and the
 * memory of the platform's machine. Positioned text goes one of two ways: straight into screen
 * memory, or character by character through the video BIOS with the cursor as the write position.
 * GetTextScreenSegment settles the screen's segment once and keeps it in the shared state, and the
 * address arithmetic relies on it having run first. The current row is recorded on both ways, and
 * NextLine counts on from that record instead of asking the BIOS.
 */
#include "crt/console.h"

#include "platform/core/machine.h"
#include "system/IOUNIT.h"

#include <algorithm>

namespace crt {

ConsoleState state;

// Setting the segment back to 0 makes the next GetTextScreenSegment probe the hardware again.
void Reset() {
    state = ConsoleState{};
}

namespace {

using platform::FarPtr;
using platform::Registers;

constexpr uint16_t kMonoSegment = 0xB000;
constexpr uint16_t kColourSegment = 0xB800;
constexpr uint8_t kNoKey = 0xFF;

platform::Memory& mem() {
    return platform::machine().mem;
}

Registers Bios(uint8_t n, Registers r) {
    platform::machine().interrupt(n, r);
    return r;
}
Registers Video(Registers r) {
    return Bios(0x10, r);
}
Registers Dos(Registers r) {
    return Bios(0x21, r);
}

Registers Ax(uint16_t ax) {
    Registers r;
    r.ax = ax;
    return r;
}

// Bits 4 and 5 of the equipment word hold the initial video mode; only both together mean
// monochrome, so 0x20 alone (80x25 colour) gives false.
bool EquipmentSaysMonochrome() {
    return (mem().read16(platform::kEquipmentWord.linear()) & 0x30) == 0x30;
}

uint16_t CurrentCursorShape() {
    return Video(Ax(0x0300)).cx;
}

// Stores the characters of text from dest on, every second byte when withAttr is false; a store
// into the text screen ends at its last cell.
void Poke(const CountedString& text, FarPtr dest, bool withAttr, uint8_t attr) {
    unsigned cells = text.length();
    // The cut applies only when dest uses the screen's own segment; any other destination gets the
    // full length. With dest.off at 3990, (4000 - 3990) / 2 leaves 5 cells.
    if (dest.seg == state.textScreenSegment && state.textScreenSegment != 0)
        cells = dest.off >= kScreenBytes
                    ? 0
                    : std::min<unsigned>(cells, (kScreenBytes - dest.off) / 2u);
    for (unsigned i = 0; i < cells; ++i) {
        mem().write8(dest + 2 * i, uint8_t(text[i + 1]));
        if (withAttr) mem().write8(dest + (2 * i + 1), attr);
    }
}

// The call must come first: it may set directTextWrite, and it fills the textScreenBase that
// CellAddress adds to.
bool DirectPath() {
    return GetTextScreenSegment() == kMonoSegment || state.directTextWrite;
}

// A cell is two bytes, character then attribute: row 2, column 5 is (160 + 5) * 2 = 330 bytes into
// the screen.
FarPtr CellAddress(uint16_t row, uint16_t col) {
    return state.textScreenBase + uint32_t((80u * row + col) * 2u);
}

// Column 79 is the last stop, so on the BIOS way further characters overwrite that cell instead of
// moving to the next row.
void StepCursorRight() {
    uint16_t row, col;
    GetCursor(row, col);
    if (col != 79) SetCursor(row, uint16_t(col + 1));
}

void CopyRows(bool save, uint16_t bufferSeg, uint16_t bufferOff, uint16_t firstRow,
              uint16_t lastRow) {
    // Called for its side effect: textScreenBase must be set before it is used below.
    GetTextScreenSegment();
    if (lastRow < firstRow) return;
    uint32_t first = uint32_t(firstRow) * kRowBytes;
    uint32_t count = uint32_t(lastRow - firstRow + 1) * kRowBytes;
    // Rows past the bottom of the screen are not copied.
    if (first >= kScreenBytes) return;
    // Rows 20 to 30 start at byte 3200 and ask for 1760 bytes; only the 800 left on the screen are
    // copied.
    count = std::min<uint32_t>(count, kScreenBytes - first);
    FarPtr screen = state.textScreenBase + first;
    FarPtr buffer{bufferSeg, bufferOff};
    // Where neither offset wraps in its segment, a block copy does the same as the byte loop.
    if (uint32_t(screen.off) + count <= 0x10000 && uint32_t(buffer.off) + count <= 0x10000) {
        if (save)
            mem().copy(buffer.linear(), screen.linear(), count);
        else
            mem().copy(screen.linear(), buffer.linear(), count);
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (save)
            mem().write8(buffer + i, mem().read8(screen + i));
        else
            mem().write8(screen + i, mem().read8(buffer + i));
    }
}

} // namespace

// The answer is cached, so the probing happens once until Reset. The monochrome branch does not
// call DetectEga and so leaves the EGA fields as they were.
uint16_t GetTextScreenSegment() {
    if (state.textScreenSegment != 0) return state.textScreenSegment;
    if (EquipmentSaysMonochrome() && !CheckBiosSignature()) {
        state.textScreenSegment = kMonoSegment;
    } else if (DetectEga() == 1) {
        state.textScreenSegment = kColourSegment;
        state.directTextWrite = true;
    } else {
        state.textScreenSegment = kColourSegment;
    }
    state.textScreenBase = FarPtr{state.textScreenSegment, 0};
    return state.textScreenSegment;
}

void ClearScreenBios() {
    // Scrolling by zero lines makes the BIOS blank the whole window with the given attribute.
    ScrollWindow(1, 0, 0, 0, 24, 79, uint8_t(state.fillAttribute));
}

void ClearScreen() {
    ClearScreenBios();
    SetCursor(0, 0);
}

void SetCursor(uint16_t row, uint16_t col) {
    Registers r = Ax(0x0200);
    r.setBh(0);
    r.setDh(uint8_t(row));
    r.setDl(uint8_t(col));
    Video(r);
    state.currentRow = row;
}

void GetCursor(uint16_t& row, uint16_t& col) {
    Registers r = Ax(0x0300);
    r.setBh(0);
    r = Video(r);
    row = r.dh();
    col = r.dl();
}

void NextLine(uint16_t col) {
    state.currentRow = uint16_t(state.currentRow + 1);
    SetCursor(state.currentRow, col);
}

// The direct way records the row but does not move the hardware cursor, and text passing column 79
// continues in the next row's cells.
void WriteAttrTextAt(uint16_t row, uint16_t col, const CountedString& text, uint8_t attr) {
    if (DirectPath()) {
        state.currentRow = row;
        if (text.length() != 0) PokeAttrText(text, CellAddress(row, col), attr);
        return;
    }
    SetCursor(row, col);
    for (unsigned i = 1; i <= text.length(); ++i)
        WriteCellAdvance(uint16_t(attr << 8 | uint8_t(text[i])));
}

// Eleven characters start at column 40 - 5 = 35. Beyond 81 characters the start would fall below
// column 0.
void WriteCentered(uint16_t row, const CountedString& text, uint8_t attr) {
    WriteAttrTextAt(row, uint16_t(40 - text.length() / 2), text, attr);
}

void WriteTextAt(uint16_t row, uint16_t col, const CountedString& text) {
    if (DirectPath()) {
        state.currentRow = row;
        if (text.length() != 0) PokeText(text, CellAddress(row, col));
        return;
    }
    SetCursor(row, col);
    for (unsigned i = 1; i <= text.length(); ++i)
        WriteCharAdvance(text[i]);
}

// The cursor is set explicitly because the direct way does not move it. Fifteen characters from
// column 70 would end at 85, so it stops at 79.
void WriteTextAtAdvance(uint16_t row, uint16_t col, const CountedString& text) {
    WriteTextAt(row, col, text);
    SetCursor(row, uint16_t(std::min(col + text.length(), 79)));
}

void WriteCell(char ch, uint8_t attr) {
    Registers r = Ax(uint16_t(0x0900 | uint8_t(ch)));
    r.setBh(0);
    r.setBl(attr);
    r.cx = 1;
    Video(r);
}

void WriteCellAdvance(uint16_t cell) {
    WriteCell(char(cell & 0xFF), uint8_t(cell >> 8));
    StepCursorRight();
}

// BIOS function 0x0A stores the character alone and keeps the cell's attribute, where WriteCell's
// function 0x09 replaces both.
void WriteCharAdvance(char ch) {
    Registers r = Ax(uint16_t(0x0A00 | uint8_t(ch)));
    r.setBh(0);
    r.cx = 1;
    Video(r);
    StepCursorRight();
}

void BlankCell(uint16_t row, uint16_t col) {
    SetCursor(row, col);
    WriteCell(' ', 0x0F);
}

void NextLineBlank(uint16_t col) {
    NextLine(col);
    WriteCell(' ', 0x0F);
}

void PokeAttrText(const CountedString& text, FarPtr dest, uint8_t attr) {
    Poke(text, dest, true, attr);
}

void PokeText(const CountedString& text, FarPtr dest) {
    Poke(text, dest, false, 0);
}

void SaveTextRows(uint16_t bufferSeg, uint16_t bufferOff, uint16_t firstRow, uint16_t lastRow) {
    CopyRows(true, bufferSeg, bufferOff, firstRow, lastRow);
}

void RestoreTextRows(uint16_t bufferSeg, uint16_t bufferOff, uint16_t firstRow, uint16_t lastRow) {
    CopyRows(false, bufferSeg, bufferOff, firstRow, lastRow);
}

void ScrollWindow(uint8_t up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right, uint8_t attr) {
    Registers r = Ax(uint16_t((up == 1 ? 0x0600 : 0x0700) | lines));
    r.setCh(top);
    r.setCl(left);
    r.setDh(bottom);
    r.setDl(right);
    r.setBh(attr);
    Video(r);
}

// DL = 0xFF turns DOS function 6 into a read that does not wait; the zero flag reports that no key
// was there.
uint16_t PollConsole() {
    Registers r = Ax(0x0600);
    r.setDl(0xFF);
    r = Dos(r);
    return r.zero ? kNoKey : r.al();
}

void WaitKey(uint16_t& key) {
    do {
        key = PollConsole();
        // An extended key arrives as 0 followed by its scan code. F1 gives 0, then 59, and is
        // returned as 559, clear of the character codes.
        if (key == 0) key = uint16_t(PollConsole() + 500);
    } while (key == 255);
}

// BIOS function 1 leaves the key in the buffer, so a later read still gets it.
uint16_t PeekKey() {
    Registers r = Bios(0x16, Ax(0x0100));
    return r.zero ? kNoKey : r.al();
}

void ReadKeyNoEcho(char& ch) {
    ch = char(Dos(Ax(0x0700)).al());
}

void ReadPrintableKey(char& ch) {
    auto code = Dos(Ax(0x0100)).al();
    ch = code < 0x20 || code > 0x7E ? ' ' : char(code);
}

void ShowCursor() {
    Registers r = Ax(0x0100);
    r.cx = uint16_t(CurrentCursorShape() & ~0x2000);
    Video(r);
}

void HideCursor() {
    uint16_t shape;
    // The first hide, with no shape set before, assumes the usual shape of the display instead of
    // asking the BIOS. Bit 13 then hides it: 0x0607 becomes 0x2607.
    if (!CheckBiosSignature() && state.cursorShapeUnknown) {
        state.cursorShapeUnknown = false;
        shape = EquipmentSaysMonochrome() ? 0x0C0D : 0x0607;
    } else {
        shape = CurrentCursorShape();
    }
    Registers r = Ax(0x0100);
    r.cx = uint16_t(shape | 0x2000);
    Video(r);
}

void SetCursorShape(uint16_t shape) {
    state.cursorShapeUnknown = false;
    Registers r = Ax(0x0100);
    r.cx = shape;
    Video(r);
}

void ConsoleWrite(uint16_t len, const char* text) {
    uint16_t count = len;
    IOUNIT::FileWrite(1, count, text); // the DOS result is not looked at
}

void ConsoleWriteLine(uint16_t len, const char* text) {
    ConsoleWrite(len, text);
    ConsoleWrite(2, "\r\n");
}

void ConsoleReadLine(uint16_t max, CountedString& s) {
    // The DOS buffer: its size, the count DOS returns, then the characters and CR.
    FarPtr buf{platform::kDataSegment, IOUNIT::kTransferOffset};
    // The size byte counts the closing CR too, so a max of 80 accepts 79 characters.
    mem().write8(buf, uint8_t(std::min<uint16_t>(max, 255)));
    mem().write8(buf + 1, 0);
    Registers r = Ax(0x0A00);
    r.ds = buf.seg;
    r.dx = buf.off;
    Dos(r);
    uint8_t n = mem().read8(buf + 1);
    std::string text(n, '\0');
    for (uint8_t i = 0; i < n; ++i)
        text[i] = char(mem().read8(buf + (2u + i)));
    s.assign(text);
}

uint16_t DetectEga() {
    // BL and CL go in with values that fail the test below. A BIOS without this function leaves
    // them alone, and 16 > 3 then reports no EGA.
    Registers r = Ax(0x1200);
    r.setBl(0x10);
    r.setBh(0xFF);
    r.setCl(0x0F);
    r = Video(r);
    state.egaMemoryCode = r.bl();
    state.egaSwitches = r.cl();
    state.egaMonochrome = r.bh();
    bool invalid = int8_t(r.cl()) >= 12 || int8_t(r.bh()) > 1 || int8_t(r.bl()) > 3;
    state.egaPresent = invalid ? 0 : 1;
    return state.egaPresent;
}

// A match at either address is enough. It keeps GetTextScreenSegment from choosing the monochrome
// segment, whatever the equipment word says.
bool CheckBiosSignature() {
    constexpr uint16_t kSignature = 0x5141;
    return mem().read16(FarPtr{0xF000, 0xE012}) == kSignature ||
           mem().read16(FarPtr{0xF000, 0xE014}) == kSignature;
}

} // namespace crt

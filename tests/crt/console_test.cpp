/*
 * Drives the console unit on an emulated machine and checks what reaches text memory, the cursor
 * and the BIOS data area. SetUp boots an EGA, and a test that needs another adapter calls Boot
 * again, which renews the machine, the unit's state and the scripted keyboard together. Keys and
 * lines pushed into the script are what the unit's read calls later receive. The expected values
 * depend on the write path: direct writes leave the cursor alone, BIOS writes on the CGA move it.
 */
#include "crt/console.h"

#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "support/host_script.h"
#include "system/IOUNIT.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Adapter;
using platform::FarPtr;
using strings::CountedString;

namespace {

using Pos = std::pair<uint16_t, uint16_t>;
// Takes ints so that a test can write a literal position and still compare it with the 16-bit pair
// from Cursor().
Pos P(int r, int c) {
    return {uint16_t(r), uint16_t(c)};
}

class ConsoleTest : public ::testing::Test {
  protected:
    // The order matters: the script was built on the running machine, so it goes before
    // bootMachine, and the new one can be made only once the new machine stands. The unit's own
    // state is reset in between, so nothing learnt about the former adapter survives.
    void Boot(Adapter a, bool signature = false) {
        platform::MachineConfig c;
        c.adapter = a;
        c.biosSignature = signature;
        script.reset();
        platform::bootMachine(c);
        crt::Reset();
        IOUNIT::Reset();
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
    }
    void SetUp() override { Boot(Adapter::Ega); }
    void TearDown() override {
        // Released before the machine it refers to, as in Boot.
        script.reset();
        platform::shutdownMachine();
    }
    // Returns the whole cell: character in the low byte, attribute in the high byte. Row 10,
    // column 5 lies at (10 * 80 + 5) * 2 = 1610. The segment comes from the unit, so the same call
    // works on B000h and B800h adapters.
    uint16_t Cell(uint16_t row, uint16_t col) {
        return platform::machine().mem.read16(
            FarPtr{crt::GetTextScreenSegment(), uint16_t((row * 80 + col) * 2)});
    }
    // Drops the attributes and does not stop at column 79: a longer n reads on into the next row.
    std::string Text(uint16_t row, uint16_t col, unsigned n) {
        std::string s;
        for (unsigned i = 0; i < n; ++i)
            s += char(Cell(row, uint16_t(col + i)) & 0xFF);
        return s;
    }
    std::pair<uint16_t, uint16_t> Cursor() {
        uint16_t r, c;
        crt::GetCursor(r, c);
        return {r, c};
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

// What one adapter must lead to: the text segment and whether the unit writes to memory directly.
struct PathCase {
    Adapter adapter;
    bool signature;
    uint16_t segment;
    bool direct;
};

TEST_F(ConsoleTest, EachAdapterGetsItsScreenAndWritePath) {
    const PathCase cases[] = {
        {Adapter::Hercules, false, 0xB000, false}, {Adapter::Cga, false, 0xB800, false},
        {Adapter::Ega, false, 0xB800, true},       {Adapter::CgaMono, false, 0xB000, false},
        {Adapter::EgaMono, false, 0xB000, false},
    };
    for (const auto& pc : cases) {
        Boot(pc.adapter, pc.signature);
        SCOPED_TRACE(int(pc.adapter) * 10 + pc.signature);
        // Parks the cursor away from the text, so that a moved cursor can be told from an
        // untouched one.
        crt::SetCursor(3, 0);
        crt::WriteAttrTextAt(10, 5, CountedString(20, "HELLO"), 0x70);
        EXPECT_EQ(crt::state.textScreenSegment, pc.segment);
        EXPECT_EQ(crt::state.directTextWrite, pc.direct);
        EXPECT_EQ(crt::state.currentRow, 10);
        auto& mem = platform::machine().mem;
        FarPtr at{pc.segment, uint16_t((10 * 80 + 5) * 2)};
        EXPECT_EQ(mem.read16(at), 0x7048) << "H with attribute 70h in the adapter's text memory";
        // Eight bytes are four cells on: the O of HELLO.
        EXPECT_EQ(mem.read16(at + 8), 0x704F);
        // The direct path leaves the cursor; the BIOS path ends after the text.
        bool biosPath = pc.segment == 0xB800 && !pc.direct;
        // The B000h adapters have directTextWrite false too, yet keep the cursor at 3, 0. Of these
        // cases just the CGA ends after the text, at column 5 + 5 = 10.
        EXPECT_EQ(Cursor(), biosPath ? P(10, 10) : P(3, 0));
    }
}

// The start column is 40 less half the length, rounded down: 36 characters give 40 - 18 = 22, 35
// give 40 - 17 = 23, and one gives 40.
TEST_F(ConsoleTest, CentringByHalfTheLength) {
    const std::pair<const char*, uint16_t> cases[] = {{"123456789012345678901234567890123456", 22},
                                                      {"12345678901234567890123456789012345", 23},
                                                      {"X", 40}};
    uint16_t row = 0;
    for (auto [text, col] : cases) {
        // A fresh row for each text, so the cell before the start cannot hold an earlier, longer
        // text.
        crt::WriteCentered(++row, CountedString(40, text), 0x70);
        EXPECT_EQ(Cell(row, col), 0x7000 | uint8_t(text[0])) << text;
        EXPECT_EQ(Cell(row, uint16_t(col - 1)) >> 8, 0x07)
            << "the cell before keeps the clear attribute";
    }
}

TEST_F(ConsoleTest, TextPastColumn79OnBothPaths) {
    // Direct (EGA): into the next row.
    crt::WriteAttrTextAt(4, 77, CountedString(20, "ABCDEF"), 0x1E);
    EXPECT_EQ(Text(4, 77, 3), "ABC");
    EXPECT_EQ(Text(5, 0, 3), "DEF");
    EXPECT_EQ(Cell(5, 0) >> 8, 0x1E);
    // BIOS (CGA): every character after column 79 lands in column 79.
    Boot(Adapter::Cga);
    // A, B and C go to columns 77 to 79, then D, E and F overwrite C in turn, so F is left.
    crt::WriteAttrTextAt(4, 77, CountedString(20, "ABCDEF"), 0x1E);
    EXPECT_EQ(Text(4, 77, 3), "ABF");
    EXPECT_EQ(Text(5, 0, 1), " ");
    EXPECT_EQ(Cursor(), P(4, 79));
    crt::WriteTextAt(6, 78, CountedString(20, "xyz"));
    // The y was written to column 79 and then replaced by z.
    EXPECT_EQ(Text(6, 78, 2), "xz");
    EXPECT_EQ(Cell(6, 78) >> 8, 0x07) << "WriteTextAt keeps the attributes";
}

TEST_F(ConsoleTest, DirectWritesStopAtTheEndOfTheScreen) {
    auto& mem = platform::machine().mem;
    // Row 24, column 78 is offset 3996, so A and B fill the last two cells and C would fall on
    // offset 4000.
    crt::WriteAttrTextAt(24, 78, CountedString(20, "ABCD"), 0x70);
    EXPECT_EQ(Text(24, 78, 2), "AB");
    EXPECT_EQ(mem.read16(FarPtr{0xB800, 4000}), 0) << "nothing past the 4000-byte screen";
    // PokeText takes an address instead of a row and column, but has to keep to the same end: 3998
    // is the last cell.
    crt::PokeText(CountedString(20, "QQ"), FarPtr{0xB800, 3998});
    EXPECT_EQ(mem.read8(FarPtr{0xB800, 3998}), 'Q');
    EXPECT_EQ(mem.read8(FarPtr{0xB800, 4000}), 0);
}

// With no character to write, the row is still recorded; the BIOS path also places the cursor at
// the start position before it finds nothing to print.
TEST_F(ConsoleTest, EmptyStringSetsRowAndOnBiosPathMovesCursor) {
    crt::SetCursor(1, 1);
    crt::WriteAttrTextAt(7, 30, CountedString(10, ""), 0x70);
    EXPECT_EQ(crt::state.currentRow, 7);
    EXPECT_EQ(Cursor(), P(1, 1));
    Boot(Adapter::Cga);
    crt::WriteAttrTextAt(7, 30, CountedString(10, ""), 0x70);
    EXPECT_EQ(crt::state.currentRow, 7);
    EXPECT_EQ(Cursor(), P(7, 30));
}

TEST_F(ConsoleTest, WaitKeyCodes) {
    script->pushChar(0xFF); // taken as "no key" and waited past
    script->pushChar('A');
    script->pushExtended(0x3B); // F1
    script->pushChar(0x03);     // Ctrl-C: DOS does not act on it here
    uint16_t key = 0;
    crt::WaitKey(key);
    EXPECT_EQ(key, 'A');
    crt::WaitKey(key);
    // An extended key comes back above the character range: 500 + 3Bh (59) = 559.
    EXPECT_EQ(key, 559);
    crt::WaitKey(key);
    EXPECT_EQ(key, 3);
    crt::WaitKey(key);
    EXPECT_EQ(key, 13) << "answers from a file: a key wait goes on with Enter";
}

TEST_F(ConsoleTest, PeekKeyLeavesTheKey) {
    // With no key waiting the answer is FFh, which is why WaitKey cannot accept that code as a
    // key.
    EXPECT_EQ(crt::PeekKey(), 0xFF);
    script->pushChar('z');
    EXPECT_EQ(crt::PeekKey(), 'z');
    char ch = 0;
    crt::ReadKeyNoEcho(ch);
    EXPECT_EQ(ch, 'z');
    script->pushChar(0x01);
    crt::ReadPrintableKey(ch);
    // A control code is handed over as a blank.
    EXPECT_EQ(ch, ' ');
}

TEST_F(ConsoleTest, DetectEga) {
    EXPECT_EQ(crt::DetectEga(), 1);
    EXPECT_EQ(crt::state.egaPresent, 1);
    EXPECT_EQ(crt::state.egaMemoryCode, 3);
    EXPECT_EQ(crt::state.egaSwitches, 9);
    EXPECT_EQ(crt::state.egaMonochrome, 0);
    Boot(Adapter::Cga);
    EXPECT_EQ(crt::DetectEga(), 0);
    EXPECT_EQ(crt::state.egaSwitches, 0x0F) << "a plain CGA leaves CL as loaded";
    // Differs from the 0 of the colour EGA above, so the field does not look like a colour EGA
    // when none is there.
    EXPECT_EQ(crt::state.egaMonochrome, 0xFF);
}

TEST_F(ConsoleTest, CheckBiosSignature) {
    EXPECT_FALSE(crt::CheckBiosSignature());
    Boot(Adapter::Hercules, true);
    EXPECT_TRUE(crt::CheckBiosSignature());
    // Clears the word at E012h, so that the match can come only from E014h.
    platform::machine().mem.write16(FarPtr{0xF000, 0xE012}, 0);
    platform::machine().mem.write16(FarPtr{0xF000, 0xE014}, 0x5141);
    EXPECT_TRUE(crt::CheckBiosSignature()) << "the second place counts too";
}

TEST_F(ConsoleTest, SaveAndRestoreRow24) {
    auto& mem = platform::machine().mem;
    // The factor 7 is odd, so 256 neighbouring bytes all differ and a copy from a wrong offset
    // shows up.
    for (uint16_t i = 0; i < 4000; ++i)
        mem.write8(FarPtr{0xB800, i}, uint8_t(i * 7));
    FarPtr buf{0x3000, 0x0010};
    // A guard byte right behind the room for one row of 80 cells.
    mem.write8(buf + 160, 0xAA);
    crt::SaveTextRows(buf.seg, buf.off, 24, 24);
    for (uint16_t i = 0; i < 160; ++i)
        ASSERT_EQ(mem.read8(buf + i), uint8_t((3840 + i) * 7)) << i;
    EXPECT_EQ(mem.read8(buf + 160), 0xAA) << "exactly 160 bytes";
    // Scrolls row 24 alone by one line, which blanks it, so the restore has something to bring
    // back.
    crt::ScrollWindow(1, 0, 24, 0, 24, 79, 0x07);
    EXPECT_EQ(Cell(24, 0), 0x0720);
    crt::RestoreTextRows(buf.seg, buf.off, 24, 24);
    EXPECT_EQ(mem.read8(FarPtr{0xB800, 3841}), uint8_t(3841 * 7));
}

TEST_F(ConsoleTest, ClearScreenAndNextLine) {
    crt::WriteAttrTextAt(3, 3, CountedString(10, "junk"), 0x70);
    crt::ClearScreen();
    for (uint16_t r = 0; r < 25; ++r)
        for (uint16_t c = 0; c < 80; ++c)
            ASSERT_EQ(Cell(r, c), 0x0720);
    EXPECT_EQ(Cursor(), P(0, 0));
    // NextLine counts from the unit's own row, not from the cursor, which is still at 0, 0: 5 + 1
    // gives row 6.
    crt::state.currentRow = 5;
    crt::NextLine(28);
    EXPECT_EQ(Cursor(), P(6, 28));
}

TEST_F(ConsoleTest, ConsoleWriteLineGoesToScreenAndTranscript) {
    crt::SetCursor(2, 10);
    crt::ConsoleWriteLine(5, "HELLO");
    EXPECT_EQ(Text(2, 10, 5), "HELLO");
    EXPECT_EQ(Cursor(), P(3, 0));
    EXPECT_EQ(script->transcriptText(), "HELLO\r\n");
}

TEST_F(ConsoleTest, ConsoleReadLineFromAnswersAndTheirEnd) {
    script->pushLine("12.5 MHz");
    CountedString s(20);
    crt::SetCursor(6, 28);
    crt::ConsoleReadLine(6, s);
    // With a maximum of 6, one place goes to the carriage return, so five characters of the answer
    // remain.
    EXPECT_EQ(s.str(), "12.5 ") << "the DOS buffer holds max - 1 characters";
    EXPECT_EQ(Text(6, 28, 5), "12.5 ");
    // The text written last is kept as the prompt, and the exit message below quotes it.
    crt::ConsoleWrite(9, "QUESTION?");
    try {
        crt::ConsoleReadLine(10, s);
        // Reached if the read returns quietly; running out of answers has to end the program with
        // a nonzero code.
        FAIL() << "no answer left";
    } catch (const platform::ProgramExit& e) {
        EXPECT_NE(e.code(), 0);
        EXPECT_EQ(e.message(), "end of input: no answer for \"QUESTION?\"");
    }
}

TEST_F(ConsoleTest, ConsoleReadLineEditsTypedKeys) {
    script->pushText("AB\bC\r");
    CountedString s(20);
    crt::ConsoleReadLine(20, s);
    // The backspace takes the B away and the carriage return ends the line without being stored.
    EXPECT_EQ(s.str(), "AC");
}

TEST_F(ConsoleTest, HideAndShowCursor) {
    crt::HideCursor();
    // The shape word at 40:60h has the end line in its low byte and the start line in its high
    // byte, so 61h is the start line: 06h with 20h added.
    EXPECT_EQ(platform::machine().mem.read8(FarPtr{0x40, 0x61}), 0x26)
        << "0607h with bit 5 of the start line";
    EXPECT_FALSE(crt::state.cursorShapeUnknown);
    crt::ShowCursor();
    EXPECT_EQ(platform::machine().mem.read8(FarPtr{0x40, 0x61}), 0x06);
    Boot(Adapter::Hercules);
    crt::HideCursor();
    EXPECT_EQ(platform::machine().mem.read16(FarPtr{0x40, 0x60}), 0x2C0D);
}

// The cell writers that no program of this system calls, as the console unit defines them.
TEST_F(ConsoleTest, CellWritersAndTheCursorAfterThem) {
    crt::WriteTextAtAdvance(3, 10, CountedString(20, "abcd"));
    EXPECT_EQ(Text(3, 10, 4), "abcd");
    EXPECT_EQ(Cursor(), P(3, 14)) << "after the text";
    crt::WriteTextAtAdvance(4, 77, CountedString(20, "wxyz"));
    // 77 + 4 would be column 81, so the cursor is held at 79.
    EXPECT_EQ(Cursor(), P(4, 79)) << "never past column 79";

    crt::WriteAttrTextAt(5, 0, CountedString(20, "QQ"), 0x1E);
    crt::BlankCell(5, 1);
    EXPECT_EQ(Cell(5, 1), 0x0F20) << "a blank in attribute 0Fh";
    EXPECT_EQ(Cell(5, 0), 0x1E51) << "the cell before untouched";
    EXPECT_EQ(Cursor(), P(5, 1)) << "the cursor stays on the blank";

    // Fills the cells around the expected blank, so that a blank wider than one cell would be
    // noticed.
    crt::WriteAttrTextAt(8, 0, CountedString(20, "RRRR"), 0x70);
    crt::SetCursor(7, 0); // the unit's row is 7 now
    crt::NextLineBlank(2);
    EXPECT_EQ(Cursor(), P(8, 2));
    EXPECT_EQ(Cell(8, 2), 0x0F20);
    EXPECT_EQ(Cell(8, 3), 0x7052);
}

TEST_F(ConsoleTest, SetCursorShapeSetsTheShapeAndKnowsIt) {
    // Set beforehand, so that the check below proves the call itself clears it.
    crt::state.cursorShapeUnknown = true;
    crt::SetCursorShape(0x0B0C);
    EXPECT_EQ(platform::machine().mem.read16(FarPtr{0x40, 0x60}), 0x0B0C);
    EXPECT_FALSE(crt::state.cursorShapeUnknown);
    crt::HideCursor(); // from the shape just set
    EXPECT_EQ(platform::machine().mem.read16(FarPtr{0x40, 0x60}), 0x2B0C);
}

} // namespace

/*
 * Calls the BIOS and DOS services of a booted machine by software interrupt and checks what they
 * leave in the registers, in screen memory and in the console transcript. SetUp boots an EGA
 * machine, and tests of other adapters boot again through Boot. Int loads the registers, raises
 * the interrupt and hands the registers back, while Cell reads the text cell a call should have
 * changed. Key presses and lines come from a scripted console tied to the current machine, which
 * is dropped before that machine is shut down or booted anew.
 */
#include "platform/bios/rom_font.h"
#include "platform/bios/video_bios.h"
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/dos/console.h"
#include "platform/runtime/runtime.h"
#include "support/host_script.h"

#include <gtest/gtest.h>

#include <memory>

using platform::Adapter;
using platform::FarPtr;
using platform::Registers;

namespace {

class BiosTest : public ::testing::Test {
  protected:
    platform::Machine& Boot(Adapter a, bool signature = false) {
        platform::MachineConfig c;
        c.adapter = a;
        c.biosSignature = signature;
        // The old console goes before the boot and the new one is built on the machine the boot
        // returns. Swapping these steps would leave a console made for an earlier machine.
        script.reset();
        auto& m = platform::bootMachine(c);
        script = std::make_unique<platform::ScriptedConsole>(m);
        return m;
    }
    void SetUp() override { Boot(Adapter::Ega); }
    void TearDown() override {
        script.reset();
        platform::shutdownMachine();
    }
    // Registers not passed are zero, and DS is set to the data segment, so a call that takes DS:DX
    // needs only the offset in dx.
    Registers Int(uint8_t n, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
        Registers r;
        r.ax = ax;
        r.bx = bx;
        r.cx = cx;
        r.dx = dx;
        r.ds = platform::kDataSegment;
        platform::machine().interrupt(n, r);
        return r;
    }
    // Colour text memory has 80 cells a row and two bytes a cell: the character in the low byte of
    // the result, the attribute in the high byte. Row 2, column 78 is at (160 + 78) * 2 = 476.
    // Monochrome adapters use another segment, so this does not serve them.
    uint16_t Cell(unsigned row, unsigned col) {
        return platform::machine().mem.read16(FarPtr{0xB800, uint16_t((row * 80 + col) * 2)});
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

TEST_F(BiosTest, EquipmentWordVideoBitsAndTextSegment) {
    const std::tuple<Adapter, unsigned, uint16_t> cases[] = {
        {Adapter::Hercules, 3, 0xB000}, {Adapter::Cga, 2, 0xB800},     {Adapter::Ega, 2, 0xB800},
        {Adapter::CgaMono, 3, 0xB000},  {Adapter::EgaMono, 3, 0xB000},
    };
    for (auto [a, bits, seg] : cases) {
        auto& m = Boot(a);
        // Bits 4 and 5 of the equipment word give the starting video mode: 3 for monochrome, 2 for
        // colour with 80 columns.
        EXPECT_EQ((m.mem.read16(platform::kEquipmentWord.linear()) >> 4) & 3, bits) << int(a);
        EXPECT_EQ(m.get<platform::VideoBios>()->textSegment(), seg) << int(a);
    }
}

TEST_F(BiosTest, RomFontAndSignature) {
    auto& m = platform::machine();
    // 'A' from the table, and the same bytes in ROM.
    const uint8_t a[8] = {0x30, 0x78, 0xCC, 0xCC, 0xFC, 0xCC, 0xCC, 0x00};
    // The font has 8 bytes a character, so 'A' (65) starts at offset 520 of the ROM copy.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(platform::romFont8x8()['A'][i], a[i]) << i;
        EXPECT_EQ(m.mem.read8(platform::kRomFont + uint32_t('A' * 8 + i)), a[i]) << i;
    }
    EXPECT_EQ(m.mem.read16(FarPtr{0xF000, 0xE012}), 0);
    auto& signed_ = Boot(Adapter::Hercules, true);
    EXPECT_EQ(signed_.mem.read16(FarPtr{0xF000, 0xE012}), 0x5141);
}

TEST_F(BiosTest, VideoModeCursorAndShape) {
    // Function 0Fh answers with the mode in AL and the number of columns in AH.
    Registers r = Int(0x10, 0x0F00);
    EXPECT_EQ(r.al(), 3);
    EXPECT_EQ(r.ah(), 80);
    // DH is the row and DL the column: 0C22h is row 12, column 34. Function 03h below must give
    // back both this and the cursor shape.
    Int(0x10, 0x0200, 0, 0, 0x0C22);
    Int(0x10, 0x0100, 0, 0x2607);
    r = Int(0x10, 0x0300);
    EXPECT_EQ(r.dx, 0x0C22);
    EXPECT_EQ(r.cx, 0x2607);
    Int(0x10, 0x0007); // a monochrome mode on a colour-only adapter is refused
    EXPECT_EQ(Int(0x10, 0x0F00).al(), 3);
}

TEST_F(BiosTest, ScrollWindowUpDownAndClear) {
    // Marks column 10 of each row with its own letter, row 0 'a' to row 24 'y', so that a cell
    // tells which row it came from. Byte 20 in a row of 160 bytes is column 10.
    for (unsigned r = 0; r < 25; ++r)
        platform::machine().mem.write16(FarPtr{0xB800, uint16_t(r * 160 + 20)},
                                        uint16_t(0x0700 | ('a' + r)));
    Int(0x10, 0x0602, 0x1E00, 0x010A, 0x0514); // up 2 in rows 1-5, columns 10-20, attribute 1Eh
    // Rows 1 to 5 held b to f. Moving up 2 puts d, e, f in rows 1 to 3 and blanks rows 4 and 5
    // with the attribute from BH. Row 6 lies outside the window and keeps its g.
    EXPECT_EQ(Cell(1, 10) & 0xFF, 'd');
    EXPECT_EQ(Cell(3, 10) & 0xFF, 'f');
    EXPECT_EQ(Cell(4, 10), 0x1E20);
    EXPECT_EQ(Cell(5, 10), 0x1E20);
    EXPECT_EQ(Cell(6, 10) & 0xFF, 'g');
    // Here the window includes row 0, whose 'a' moves to row 1 while row 0 is blanked.
    Int(0x10, 0x0701, 0x7000, 0x000A, 0x0214); // down 1 in rows 0-2
    EXPECT_EQ(Cell(0, 10), 0x7020);
    EXPECT_EQ(Cell(1, 10) & 0xFF, 'a');
    Int(0x10, 0x0600, 0x0700, 0x0000, 0x184F); // AL=0 clears
    EXPECT_EQ(Cell(24, 79), 0x0720);
    EXPECT_EQ(Cell(1, 10), 0x0720);
}

TEST_F(BiosTest, WriteCharacterCountAndTeletype) {
    Int(0x10, 0x0200, 0, 0, 0x024E); // row 2, column 78
    Int(0x10, 0x0941, 0x0070, 3);    // 'A' x3 attribute 70h: runs on into the next row
    // The three copies fill columns 78 and 79 of row 2 and column 0 of row 3.
    EXPECT_EQ(Cell(2, 78), 0x7041);
    EXPECT_EQ(Cell(3, 0), 0x7041);
    Int(0x10, 0x0A42, 0, 1);
    EXPECT_EQ(Cell(2, 78), 0x7042) << "function 0Ah keeps the attribute";
    EXPECT_EQ(Int(0x10, 0x0300).dx, 0x024E) << "neither moves the cursor";
    // Teletype at the bottom row scrolls the screen up.
    Int(0x10, 0x0200, 0, 0, 0x1800);
    // X and Y are written, two backspaces move to column 0 without erasing, and Z replaces X,
    // leaving "ZY". The line feed on row 24 then scrolls that text to row 23.
    for (char c : std::string("XY\b\bZ\r\n"))
        Int(0x10, uint16_t(0x0E00 | uint8_t(c)));
    EXPECT_EQ(Cell(23, 0) & 0xFF, 'Z');
    EXPECT_EQ(Cell(23, 1) & 0xFF, 'Y');
    EXPECT_EQ(Cell(24, 0), 0x0720);
    EXPECT_EQ(Int(0x10, 0x0300).dx, 0x1800);
}

TEST_F(BiosTest, EgaInformationPerAdapter) {
    const std::tuple<Adapter, uint16_t, uint16_t> cases[] = {
        {Adapter::Ega, 0x0003, 0x0009},      {Adapter::EgaMono, 0x0003, 0x0009},
        {Adapter::Cga, 0xFF10, 0x000F},      {Adapter::CgaMono, 0xFF10, 0x000F},
        {Adapter::Hercules, 0xFF10, 0x000F},
    };
    for (auto [a, bx, cx] : cases) {
        Boot(a);
        // BX and CX are loaded with known values first. An adapter without EGA services leaves
        // them as they were, which is how a program tells the two apart.
        Registers r = Int(0x10, 0x1200, 0xFF10, 0x000F);
        EXPECT_EQ(r.bx, bx) << int(a);
        EXPECT_EQ(r.cx, cx) << int(a);
    }
}

TEST_F(BiosTest, TickCountAndMidnightFlag) {
    auto clock = std::make_unique<platform::ManualClock>();
    // The machine takes ownership of the clock; the plain pointer stays behind to move the time
    // and is valid only while the machine keeps that clock.
    auto* c = clock.get();
    platform::machine().setClock(std::move(clock));
    c->set(12, 0, 0, 0);
    Registers r = Int(0x1A, 0x0000);
    // A day has 1800B0h = 1573040 ticks, so noon is 786520. The count comes back with its high
    // half in CX and its low half in DX.
    EXPECT_EQ((uint32_t(r.cx) << 16) | r.dx, 0x1800B0u / 2);
    EXPECT_EQ(r.al(), 0);
    // Twelve hours and one second in microseconds, about 43.2 thousand million. LL keeps the
    // product from overflowing an int.
    c->advance(12LL * 3600 * 1000000 + 1000000); // past midnight
    r = Int(0x1A, 0x0000);
    EXPECT_EQ(r.al(), 1);
    EXPECT_EQ(Int(0x1A, 0x0000).al(), 0) << "the flag is reported once";
}

TEST_F(BiosTest, DosKeyFunctions) {
    script->pushText("ab");
    script->pushExtended(0x48);
    // Function 0Bh only reports that a key waits; the 'a' is still there for the next call.
    EXPECT_EQ(Int(0x21, 0x0B00).al(), 0xFF);
    EXPECT_EQ(Int(0x21, 0x0100).al(), 'a');
    EXPECT_EQ(Cell(0, 0) & 0xFF, 'a') << "01h echoes";
    EXPECT_EQ(Int(0x21, 0x0800).al(), 'b');
    EXPECT_EQ(Int(0x21, 0x0700).al(), 0) << "an extended key: 0, then its scan code";
    // DL = FFh turns function 06h from output into input. This call fetches the second half of the
    // extended key, and a clear zero flag says that a character was delivered.
    Registers r = Int(0x21, 0x0600, 0, 0, 0x00FF);
    EXPECT_FALSE(r.zero);
    EXPECT_EQ(r.al(), 0x48);
    EXPECT_EQ(Int(0x21, 0x0B00).al(), 0);
    // Function 0Bh has just said that nothing waits, yet a read still gives the carriage return
    // that ends a scripted answer.
    EXPECT_EQ(Int(0x21, 0x0600, 0, 0, 0x00FF).al(), 0x0D) << "answers come as lines: no wait";
    script->pushChar(0x03);
    EXPECT_THROW(Int(0x21, 0x0B00), platform::ProgramExit)
        << "Ctrl-C at a status check ends the program";
}

// A host whose keys come one by one, and none is pressed.
struct SilentTerminal : platform::ConsoleHost {
    // With line mode off, a missing key is reported as such, unlike the scripted console, which
    // answers with a carriage return.
    bool lineMode() const override { return false; }
    std::optional<std::string> readLine() override { return std::nullopt; }
};

TEST_F(BiosTest, DirectConsoleInputWithoutKeySetsZero) {
    SilentTerminal t;
    platform::setConsoleHost(platform::machine(), &t);
    Registers r = Int(0x21, 0x0600, 0, 0, 0x00FF);
    EXPECT_TRUE(r.zero);
    EXPECT_EQ(r.al(), 0);
    // The machine was given a pointer to a local object, so the script is put back before t goes
    // out of scope.
    platform::setConsoleHost(platform::machine(), script.get());
}

TEST_F(BiosTest, DosStringAndBufferedInput) {
    auto& m = platform::machine();
    // Function 09h prints up to the dollar sign, which is itself not printed. The transcript keeps
    // the tab as a character, while on the screen it moves from column 2 to column 8.
    m.mem.copyIn(FarPtr{platform::kDataSegment, 0x100}.linear(), "HI\tX$", 5);
    Int(0x21, 0x0900, 0, 0, 0x100);
    EXPECT_EQ(Cell(0, 0) & 0xFF, 'H');
    EXPECT_EQ(Cell(0, 8) & 0xFF, 'X') << "a tab goes to the next multiple of 8";
    EXPECT_EQ(script->transcriptText(), "HI\tX");
    script->pushLine("123456789");
    FarPtr buf{platform::kDataSegment, 0x200};
    // The first byte of the buffer is its capacity, counting the carriage return. With 5, four of
    // the nine characters fit: the count 4 at offset 1, '1' to '4' at offsets 2 to 5, and 0Dh at
    // offset 6.
    m.mem.write8(buf, 5);
    Int(0x21, 0x0A00, 0, 0, 0x200);
    EXPECT_EQ(m.mem.read8(buf + 1), 4);
    EXPECT_EQ(m.mem.read8(buf + 2), '1');
    EXPECT_EQ(m.mem.read8(buf + 6), 0x0D);
    // The scripted lines are used up, so the next read ends the program, and the text set here
    // names the unanswered question in the exit message. FAIL is reached only if nothing is
    // thrown.
    platform::setAnswerContext("MAX ORDER");
    try {
        Int(0x21, 0x0A00, 0, 0, 0x200);
        FAIL();
    } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.message(), "end of input: no answer for MAX ORDER");
    }
}

} // namespace

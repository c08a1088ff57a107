/*
 * Raises DOS interrupt 21h on a booted machine and checks the registers, memory and exceptions
 * that come back. The fixture boots a machine before each of its tests and shuts it down
 * afterwards, so memory blocks and vectors set in one test do not reach the next. Two tests stand
 * outside it: one drives the arena allocator directly, the other boots two machines per case to
 * compare two ways of writing to the screen.
 */
#include "platform/bios/video_bios.h"
#include "platform/board/board.h"
#include "platform/dos/console.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"

#include <gtest/gtest.h>

namespace {

using platform::DosArena;
using platform::Registers;

class DosTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::MachineConfig config;
        config.environment = {"GRDEV=E"};
        m = &platform::bootMachine(config);
    }
    void TearDown() override { platform::shutdownMachine(); }
    // The interrupt writes its results into the by-value copy, so the caller's registers stay as
    // they were and only the returned ones hold the answer.
    Registers call(Registers r) {
        m->interrupt(0x21, r);
        return r;
    }
    // AH picks the DOS function and AL may carry an argument: 0x4C03 is function 4Ch with exit
    // code 3.
    Registers call(uint16_t ax, uint16_t bx = 0, uint16_t es = 0) {
        Registers r;
        r.ax = ax, r.bx = bx, r.es = es;
        return call(r);
    }

    platform::Machine* m = nullptr;
};

TEST_F(DosTest, TimeOfDayFromTheClock) {
    auto clock = std::make_unique<platform::ManualClock>();
    clock->set(23, 59, 59, 99);
    // The clock is set first because the move leaves this pointer null.
    m->setClock(std::move(clock));
    Registers r = call(0x2C00);
    EXPECT_EQ(r.ch(), 23);
    EXPECT_EQ(r.cl(), 59);
    EXPECT_EQ(r.dh(), 59);
    EXPECT_EQ(r.dl(), 99);
}

TEST_F(DosTest, SetAndGetInterruptVector) {
    Registers r;
    r.ax = 0x250B, r.ds = 0x1234, r.dx = 0x5678;
    call(r);
    EXPECT_EQ(m->vector(0x0B), (platform::FarPtr{0x1234, 0x5678}));
    r = call(0x350B);
    EXPECT_EQ(r.es, 0x1234);
    EXPECT_EQ(r.bx, 0x5678);
}

TEST_F(DosTest, ProgramEndStopsWithTheExitCode) {
    try {
        call(0x4C03);
        FAIL() << "no stop";
    } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.code(), 3);
    }
}

TEST_F(DosTest, MemoryBlocksComeFromTheArena) {
    Registers a = call(0x4800, 100);
    ASSERT_FALSE(a.carry);
    EXPECT_GT(a.ax, platform::kArenaFirstSegment);
    // A block of zero paragraphs is still granted and has a segment of its own.
    Registers b = call(0x4800, 0);
    ASSERT_FALSE(b.carry);
    EXPECT_GE(b.ax, a.ax + 100) << "blocks do not overlap";
    EXPECT_FALSE(call(0x4900, 0, a.ax).carry);
    Registers again = call(0x4900, 0, a.ax);
    EXPECT_TRUE(again.carry);
    EXPECT_EQ(again.ax, 9) << "a released block is no block";
    Registers c = call(0x4800, 50);
    EXPECT_EQ(c.ax, a.ax) << "the freed room is used again";
}

TEST_F(DosTest, FailedAllocationReportsTheLargestBlock) {
    // 0xFFFF paragraphs of 16 bytes are nearly 1 MB, more than the arena can give. The failure
    // puts error 8 in AX and the largest free size in BX.
    Registers r = call(0x4800, 0xFFFF);
    ASSERT_TRUE(r.carry);
    EXPECT_EQ(r.ax, 8);
    uint16_t largest = r.bx;
    EXPECT_GT(largest, 0x7000);
    Registers all = call(0x4800, largest);
    ASSERT_FALSE(all.carry) << "the largest block reported can be had";
    r = call(0x4800, 1);
    EXPECT_TRUE(r.carry);
    EXPECT_EQ(r.bx, 0);
}

TEST_F(DosTest, ResizeInPlace) {
    Registers a = call(0x4800, 10);
    Registers b = call(0x4800, 10);
    // ES names the block and BX its new size. A refused resize reports in BX the most this block
    // could have, here the 10 paragraphs it already holds.
    Registers grow = call(0x4A00, 20, a.ax);
    EXPECT_TRUE(grow.carry) << "the next block is in the way";
    EXPECT_EQ(grow.ax, 8);
    EXPECT_EQ(grow.bx, 10);
    EXPECT_FALSE(call(0x4A00, 5, a.ax).carry);
    EXPECT_FALSE(call(0x4A00, 1000, b.ax).carry) << "the last block grows into free room";
    Registers none = call(0x4A00, 5, 0x3333);
    EXPECT_TRUE(none.carry);
    EXPECT_EQ(none.ax, 9);
}

TEST(DosArena, GapsBetweenBlocksAreFoundFirstFit) {
    DosArena arena(0x100, 0x200); // 256 paragraphs
    // The end segment is exclusive and each block costs one paragraph for its header: 256 - 1 =
    // 255.
    EXPECT_EQ(arena.largestFree(), 255);
    auto a = arena.allocate(15); // header 100h, block 101h..10Fh
    auto b = arena.allocate(15); // header 110h
    EXPECT_EQ(a.value, 0x101);
    EXPECT_EQ(b.value, 0x111);
    arena.release(a.value);
    // The gap at 100h..10Fh has 16 paragraphs, header included, so 16 of data need 17. The block
    // goes behind the second one, with its header at 120h.
    EXPECT_EQ(arena.allocate(16).value, 0x121) << "16 paragraphs do not fit the first gap";
    EXPECT_EQ(arena.allocate(15).value, 0x101) << "15 do";
    EXPECT_EQ(arena.largestFree(), 0x200 - 0x131 - 1);
}

TEST_F(DosTest, ProgramSegmentPrefixNamesTheEnvironment) {
    EXPECT_EQ(m->mem.read16(platform::FarPtr{platform::kPspSegment, 0x2C}),
              platform::kEnvironmentSegment);
    // "GRDEV=E" fills offsets 0 to 6; the zero at 7 ends the entry and the one at 8 ends the list.
    EXPECT_EQ(m->mem.read8(platform::FarPtr{platform::kEnvironmentSegment, 7}), 0);
    EXPECT_EQ(m->mem.read8(platform::FarPtr{platform::kEnvironmentSegment, 8}), 0);
}

// An entry too long for the environment area is left out with a line for the host; the entries
// before and after it are kept, in their order.
TEST_F(DosTest, EnvironmentEntryThatDoesNotFitIsLeftOut) {
    platform::shutdownMachine();
    // Drops warnings left from earlier, so that the count below covers this boot alone.
    platform::takeHostWarnings();
    platform::MachineConfig config;
    config.environment = {"PATH=C:\\", "HUGE=" + std::string(40000, 'x'), "", "GRDEV=H"};
    m = &platform::bootMachine(config);
    std::string block;
    for (uint16_t i = 0; i < 24; ++i)
        block += char(m->mem.read8(platform::FarPtr{platform::kEnvironmentSegment, i}));
    // The length 17 is given because the literal holds zeros: 8 + 1 for PATH, 7 + 1 for GRDEV. The
    // empty entry leaves no trace, as an extra zero there would end the list early.
    EXPECT_EQ(block, std::string("PATH=C:\\\0GRDEV=H\0", 17) + std::string(7, '\0'));
    const auto warnings = platform::takeHostWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("HUGE (40005 characters)"), std::string::npos) << warnings[0];
}

} // namespace

// An answer of any length is echoed as the teletype writes it character by character: the same
// text page, attributes and cursor, however much of a long line scrolled away unwritten.
TEST(DosConsoleEcho, ALongAnswerLeavesTheScreenAsTypedOutInFull) {
    struct Case {
        const char* what;
        std::string text;
        uint8_t row, col;
    } cases[] = {
        {"from the middle of the screen", std::string(9000, 'x') + "end", 10, 51},
        {"from the bottom row", "ab" + std::string(12345, 'y') + "\b\rz" + std::string(4001, 'q'),
         24, 3},
        {"a screenful and a bit", std::string(2000 + 79, 'w'), 24, 0},
        {"control characters on the way", std::string(3000, 'a') + "\a\n" + std::string(5000, 'b'),
         24, 70},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pages[2];
        uint16_t cursors[2];
        for (int way = 0; way < 2; ++way) {
            platform::Machine& m = platform::bootMachine(platform::MachineConfig{});
            auto& video = *m.get<platform::VideoBios>();
            const uint32_t base = platform::FarPtr{video.textSegment(), 0}.linear();
            // Each cell is a character in the low byte and an attribute in the high one, 0x1141
            // for the first. The varied pattern makes a wrong scroll count show up.
            for (uint32_t i = 0; i < 4000; i += 2) // a screen of varied cells
                m.mem.write16(base + i, uint16_t((0x11 * (i % 7 + 1)) << 8 | ('A' + i % 26)));
            video.setCursor(c.row, c.col);
            if (way == 0)
                platform::consoleDevice(m)->echo(c.text);
            else
                for (char ch : c.text)
                    video.teletype(uint8_t(ch));
            for (uint32_t i = 0; i < 4000; ++i)
                pages[way].push_back(m.mem.read8(base + i));
            // Row in the high byte, column in the low: row 24, column 3 gives 0x1803.
            cursors[way] = uint16_t(video.cursorRow() << 8 | video.cursorCol());
            platform::shutdownMachine();
        }
        EXPECT_EQ(pages[0], pages[1]) << c.what;
        EXPECT_EQ(cursors[0], cursors[1]) << c.what;
    }
}

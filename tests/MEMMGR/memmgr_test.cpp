/*
 * Checks the DOS memory wrappers on an emulated machine, looking both at their return values and
 * at the DOS arena behind them. Failures come in two kinds: some calls return a code and note the
 * largest free size in MEMMGR::state, others write a message to the console and end the program.
 * The recording console and ExitCodeOf make the second kind testable.
 */
#include "MEMMGR/MEMMGR.h"
#include "platform/board/board.h"
#include "platform/dos/dos.h"
#include "platform/runtime/runtime.h"
#include "system/IOUNIT.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What DOS handle 1 receives.
struct RecordingConsole : platform::DosConsole {
    std::string written;
    uint16_t read(uint8_t*, uint16_t) override { return 0; }
    void write(const uint8_t* buf, uint16_t n) override {
        written.append(reinterpret_cast<const char*>(buf), n);
    }
};

class MemoryManager : public testing::Test {
  protected:
    void SetUp() override {
        m = &platform::bootMachine(platform::MachineConfig{});
        // The console is a member of the fixture, so it outlives the machine that TearDown shuts
        // down.
        m->get<platform::Dos>()->setConsole(&console);
        IOUNIT::Reset();
        MEMMGR::Reset();
    }
    void TearDown() override { platform::shutdownMachine(); }
    // Takes blocks until the largest one left is exactly paragraphs long.
    void LeaveLargestFree(uint16_t paragraphs) {
        uint16_t largest = m->get<platform::Dos>()->arena().largestFree();
        // Keeps the subtraction below from going under zero.
        ASSERT_GT(largest, paragraphs + 1);
        // The request is rounded up by one paragraph and the new block's header costs another,
        // hence the 2. With 1000 free and 100 wanted, 898 * 16 bytes take 899 paragraphs, the
        // header one, and 100 are left.
        ASSERT_NE(MEMMGR::AllocBlock(uint32_t(largest - paragraphs - 2) * 16), 0);
        ASSERT_EQ(m->get<platform::Dos>()->arena().largestFree(), paragraphs);
    }
    // Runs f, which must end the program; returns the exit code.
    template <class F> int ExitCodeOf(F f) {
        try {
            f();
        } catch (const platform::ProgramExit& e) {
            return e.code();
        }
        // ADD_FAILURE is used because an ASSERT macro cannot return from a function that yields an
        // int.
        ADD_FAILURE() << "the program did not end";
        return 0;
    }

    platform::Machine* m = nullptr;
    RecordingConsole console;
};

TEST(BytesToParagraphs, OneParagraphMoreIsRequested) {
    struct {
        // The function gives bytes / 16 and the request adds one, even for exact multiples: 4000 /
        // 16 is 250, so 251 are requested.
        uint32_t bytes;
        uint16_t requested;
    } cases[] = {{0, 1}, {15, 1}, {16, 2}, {4000, 251}, {16384, 1025}, {112000, 7001}};
    for (auto c : cases)
        EXPECT_EQ(MEMMGR::BytesToParagraphs(c.bytes) + 1, c.requested) << c.bytes;
}

TEST_F(MemoryManager, AllocationAsksDosForTheParagraphs) {
    uint16_t seg = MEMMGR::AllocBlock(4000);
    ASSERT_NE(seg, 0);
    EXPECT_TRUE(m->get<platform::Dos>()->arena().isBlock(seg));
    uint16_t next = MEMMGR::AllocBlock(0);
    EXPECT_GE(next, seg + 251) << "4000 bytes take 251 paragraphs";
    MEMMGR::FreeBlock(seg);
    EXPECT_FALSE(m->get<platform::Dos>()->arena().isBlock(seg));
    EXPECT_EQ(console.written, "");
}

TEST_F(MemoryManager, FailedAllocationNotesTheLargestFreeBytes) {
    LeaveLargestFree(100);
    EXPECT_EQ(MEMMGR::AllocBlock(112000), 0);
    // 100 paragraphs are 1600 bytes, and the noted size is 32 less.
    EXPECT_EQ(MEMMGR::state.LargestFreeBytes, 1568u);
    EXPECT_EQ(console.written, "") << "a plain allocation fails silently";
}

TEST_F(MemoryManager, FailedResizeReturnsTheDosCode) {
    uint16_t seg = MEMMGR::AllocBlock(16);
    ASSERT_NE(seg, 0);
    // A second block right behind the first leaves it no room to grow. Both have 2 paragraphs, so
    // the largest possible size is 32 bytes and the noted one is 0.
    ASSERT_NE(MEMMGR::AllocBlock(16), 0);
    EXPECT_EQ(MEMMGR::ResizeBlock(seg, 160), 8);
    EXPECT_EQ(MEMMGR::state.LargestFreeBytes, 2u * 16 - 32);
    // Zero bytes still means one paragraph, and shrinking from two succeeds despite the neighbour.
    EXPECT_EQ(MEMMGR::ResizeBlock(seg, 0), 0);
}

TEST_F(MemoryManager, AllocationThatMustSucceedStopsWithAMessage) {
    LeaveLargestFree(100);
    // 16384 bytes need 1025 paragraphs, far more than the 100 left.
    EXPECT_EQ(ExitCodeOf([] { MEMMGR::AllocBlockOrStop(16384); }), 1);
    EXPECT_EQ(console.written, "MEMMGR: Memory allocation error\r\n"
                               "        Insufficient memory for allocation request.\r\n");
}

TEST_F(MemoryManager, FailedReleaseStopsWithAMessage) {
    EXPECT_EQ(ExitCodeOf([] { MEMMGR::FreeBlock(0x1234); }), 1);
    EXPECT_EQ(console.written, "MEMMGR: Memory allocation error\r\n"
                               "        Block de-allocation failure.\r\n");
}

TEST_F(MemoryManager, ReasonOneAndBelow) {
    for (char reason : {'1', '0'}) {
        // The console appends, so the text of the previous round must go first.
        console.written.clear();
        EXPECT_EQ(ExitCodeOf([reason] { MEMMGR::MemoryFailure(reason); }), 1);
        EXPECT_EQ(console.written, "MEMMGR: Memory allocation error\r\n"
                                   "        Initial memory allocation failure.\r\n");
    }
}

TEST(FarPointers, LinearAndBack) {
    // The segment takes all but the lowest hex digit, so the offset stays within 0 to 15. The way
    // back is segment * 16 + offset: B8000h + 123h.
    platform::FarPtr p = MEMMGR::LinearToFarPointer(0x1B58F);
    EXPECT_EQ(p.seg, 0x1B58);
    EXPECT_EQ(p.off, 0xF);
    EXPECT_EQ(MEMMGR::FarPointerToLinear(platform::FarPtr{0xB800, 0x0123}), 0xB8123u);
}

} // namespace

// The paced processor keeps time with the PC it stands for, also when the host is slow to
// refresh its view of the screen between slices.
#include "platform/core/cpu_pace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform;

namespace {

// Spends seconds' worth of the processor's cycles in small steps, as a counted loop does; the
// host time it took.
double Spend(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const uint64_t total = uint64_t(seconds * kProcessorHz);
    for (uint64_t done = 0; done < total; done += 5000)
        spendCycles(5000);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(ProcessorPace, ASlowRefreshDoesNotSlowTheProcessorDown) {
    struct Case {
        const char* what;
        int refreshMs;
    };
    for (const Case& c : {Case{"a quick refresh", 0}, Case{"a refresh of 25 ms a slice", 25}}) {
        SCOPED_TRACE(c.what);
        int refreshes = 0;
        setProcessorPace(true, [&] {
            ++refreshes;
            std::this_thread::sleep_for(std::chrono::milliseconds(c.refreshMs));
        });
        const double took = Spend(0.3); // 30 slices
        setProcessorPace(false);
        EXPECT_GE(took, 0.29);
        // Refreshing every slice after its 10 ms would make 30 x 35 ms.
        EXPECT_LT(took, 0.7);
        EXPECT_GT(refreshes, 0);
        if (c.refreshMs > 0) {
            EXPECT_LT(refreshes, 20);
        }
    }
}

TEST(ProcessorPace, UnpacedCyclesTakeNoTimeAndRefreshNothing) {
    int refreshes = 0;
    setProcessorPace(true, [&] { ++refreshes; });
    setProcessorPace(false);
    EXPECT_LT(Spend(10), 0.5);
    EXPECT_EQ(refreshes, 0);
}

TEST(ProcessorPace, APauseLongAfterTheLastStartsItsOwnCount) {
    setProcessorPace(true);
    Spend(0.05);
    // Unpaced work of the program in between: the next pause is not owed the time it took.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(Spend(0.1), 0.09);
    setProcessorPace(false);
}

} // namespace

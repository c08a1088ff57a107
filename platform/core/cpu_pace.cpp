#include "platform/core/cpu_pace.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
using Clock = std::chrono::steady_clock;
constexpr auto kSlice = std::chrono::milliseconds(10);
constexpr uint64_t kSliceCycles = kProcessorHz / 100; // the cycles of one slice of 10 ms
// A slice that starts this long after the last one ended begins the count afresh: the
// processor ran unpaced code in between.
constexpr auto kFreshStart = std::chrono::milliseconds(100);

bool paced = false;
std::function<void()> waitHook;
uint64_t owedCycles = 0;
Clock::time_point sliceEnd; // when the processor is due at the end of the current slice
Clock::time_point lastSlice;
} // namespace

void setProcessorPace(bool on, std::function<void()> whileWaiting) {
    paced = on;
    waitHook = std::move(whileWaiting);
    owedCycles = 0;
    lastSlice = {};
}

// Each slice of cycles is due 10 ms after the one before. The host's view of the screen is
// refreshed in the time a slice leaves over; a processor behind its time (a host slow to
// draw) runs on without refreshing until it has caught up, so that the pace stays the PC's.
void spendCycles(uint32_t cycles) {
    if (!paced) return;
    owedCycles += cycles;
    if (owedCycles < kSliceCycles) return;
    owedCycles -= kSliceCycles;
    Clock::time_point now = Clock::now();
    if (lastSlice == Clock::time_point{} || now - lastSlice > kFreshStart) sliceEnd = now;
    sliceEnd += kSlice;
    if (now < sliceEnd) {
        if (waitHook) waitHook();
        std::this_thread::sleep_until(sliceEnd);
    }
    lastSlice = Clock::now();
}

} // namespace platform

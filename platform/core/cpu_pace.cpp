#include "platform/core/cpu_pace.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {
bool paced = false;
std::function<void()> waitHook;
uint64_t owedCycles = 0;
constexpr uint64_t kSliceCycles = kProcessorHz / 100; // sleep in slices of 10 ms
} // namespace

void setProcessorPace(bool on, std::function<void()> whileWaiting) {
    paced = on;
    waitHook = std::move(whileWaiting);
    owedCycles = 0;
}

bool processorPaced() {
    return paced;
}

void spendCycles(uint32_t cycles) {
    if (!paced) return;
    owedCycles += cycles;
    if (owedCycles < kSliceCycles) return;
    owedCycles -= kSliceCycles;
    if (waitHook) waitHook();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace platform

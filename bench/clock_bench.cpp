// The clock on the interrupt path: one INT 1Ah tick-count read and one DOS time-of-day call, on
// the host's clock and on the machine's own, with the heap allocations each call makes.
#include "platform/board/board.h"
#include "platform/core/clock.h"
#include "platform/core/machine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> allocations{0};
} // namespace

// Every allocation of the program counted; the pairs below replace the global ones.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

void Call(benchmark::State& st, bool hostClock, uint16_t ax, uint8_t vector) {
    platform::MachineConfig config;
    config.clock = hostClock ? platform::ClockPolicy::Host : platform::ClockPolicy::Own;
    platform::Machine& m = platform::bootMachine(config);
    platform::Registers r;
    const long before = allocations.load();
    for (auto _ : st) {
        r.ax = ax;
        m.interrupt(vector, r);
        benchmark::DoNotOptimize(r);
    }
    st.counters["allocations/call"] = double(allocations.load() - before) / double(st.iterations());
    platform::shutdownMachine();
}

void BM_TickCountHostClock(benchmark::State& st) {
    Call(st, true, 0x0000, 0x1A);
}
void BM_TickCountOwnClock(benchmark::State& st) {
    Call(st, false, 0x0000, 0x1A);
}
void BM_DosTimeHostClock(benchmark::State& st) {
    Call(st, true, 0x2C00, 0x21);
}
void BM_DosTimeOwnClock(benchmark::State& st) {
    Call(st, false, 0x2C00, 0x21);
}

} // namespace

BENCHMARK(BM_TickCountHostClock);
BENCHMARK(BM_TickCountOwnClock);
BENCHMARK(BM_DosTimeHostClock);
BENCHMARK(BM_DosTimeOwnClock);

// Long tic and grid walks on the Hercules screen: time grows with the positions walked, up to a
// million of them.
#include "graphics/axes.h"
#include "graphics/graphics.h"
#include "graphics/grids.h"
#include "platform/core/clock.h"
#include "platform/board/board.h"
#include "platform/core/machine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A Hercules screen plot with the world window 0..n across.
void OpenScreen(long n) {
    platform::MachineConfig config;
    config.adapter = platform::Adapter::Hercules;
    platform::bootMachine(config);
    platform::machine().setClock(std::make_unique<platform::ManualClock>(0, 1000));
    graphics::Reset();
    graphics::GraphicsInit(1);
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    graphics::SetWorldWindow(-1, float(n + 1), 0, 10);
}

// n + 1 tic marks, one a position.
void BM_TicWalk(benchmark::State& st) {
    const long n = st.range(0);
    OpenScreen(n);
    for (auto _ : st)
        graphics::DrawXAxis(0, float(n), 5, 1);
    st.SetComplexityN(n);
    platform::shutdownMachine();
}

// A grid walk of n positions of which the ten inside the clip rectangle are drawn.
void BM_GridWalkMostlyOutside(benchmark::State& st) {
    const long n = st.range(0);
    OpenScreen(10);
    graphics::SetClipWindow(0, 10, 0, 10);
    for (auto _ : st)
        graphics::DrawGridLines(0, double(n), 0, 10, 1, false, false, 1);
    st.SetComplexityN(n);
    platform::shutdownMachine();
}

} // namespace

BENCHMARK(BM_TicWalk)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridWalkMostlyOutside)
    ->RangeMultiplier(4)
    ->Range(1 << 14, 1 << 20)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

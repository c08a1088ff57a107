// Generation of the product lines for large orders, on a wideband and a narrowband chart.
#include "app/spur_lines.h"

#include <benchmark/benchmark.h>

namespace {

// Input 2..18, output 0.5..6, L.O. 20. Lower edges are scaled down and upper ones up by 1e-5, so a
// line exactly on an edge still falls inside.
const app::SpurWindow kWideband{2 * 0.99999f, 18 * 1.00001f, 0.5f * 0.99999f, 6 * 1.00001f, 20};
// The output range is centred on 80.7 - 70 = 10.7, the difference of the oscillator and the middle
// of the input range.
const app::SpurWindow kNarrowband{69.9f * 0.99999f, 70.1f * 1.00001f, 10.69f * 0.99999f,
                                  10.71f * 1.00001f, 80.7f};
// Input 1000..1010, L.O. 900, output 100..110.
const app::SpurWindow kNarrowband1000{1000 * 0.99999f, 1010 * 1.00001f, 100 * 0.99999f,
                                      110 * 1.00001f, 900};

void Generate(benchmark::State& st, const app::SpurWindow& w, bool candidatesOnly) {
    const auto order = int16_t(st.range(0));
    long segments = 0;
    for (auto _ : st) {
        segments = 0;
        // The callback only counts, so the time measured is that of the generation itself; the
        // count restarts with each pass and ends as the lines of one pass.
        app::ForEachSpurSegment(w, order, candidatesOnly,
                                [&](const app::SpurSegment&) { ++segments; });
        benchmark::DoNotOptimize(segments);
    }
    st.counters["segments"] = double(segments);
}

void BM_Wideband(benchmark::State& st) {
    Generate(st, kWideband, true);
}
void BM_Narrowband(benchmark::State& st) {
    Generate(st, kNarrowband, true);
}
void BM_WidebandEveryPair(benchmark::State& st) {
    Generate(st, kWideband, false);
}
void BM_Narrowband1000(benchmark::State& st) {
    Generate(st, kNarrowband1000, true);
}
// Runs on the window of BM_Narrowband1000, not that of BM_Narrowband, and at the same orders, so
// those two results compare directly.
void BM_NarrowbandEveryPair(benchmark::State& st) {
    Generate(st, kNarrowband1000, false);
}

} // namespace

BENCHMARK(BM_Wideband)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Narrowband)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidebandEveryPair)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Narrowband1000)->Arg(12)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowbandEveryPair)->Arg(12)->Arg(2000)->Arg(5000)->Unit(benchmark::kMillisecond);

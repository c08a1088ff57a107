// Generation of the product lines for large orders, on a wideband and a narrowband chart.
#include "app/spur_lines.h"

#include <benchmark/benchmark.h>

namespace {

const app::SpurWindow kWideband{2 * 0.99999f, 18 * 1.00001f, 0.5f * 0.99999f, 6 * 1.00001f, 20};
const app::SpurWindow kNarrowband{69.9f * 0.99999f, 70.1f * 1.00001f, 10.69f * 0.99999f,
                                  10.71f * 1.00001f, 80.7f};

void Generate(benchmark::State& st, const app::SpurWindow& w, bool candidatesOnly) {
    const auto order = int16_t(st.range(0));
    long segments = 0;
    for (auto _ : st) {
        segments = 0;
        app::ForEachSpurSegment(w, order, candidatesOnly, [&](const app::SpurSegment&) { ++segments; });
        benchmark::DoNotOptimize(segments);
    }
    st.counters["segments"] = double(segments);
}

void BM_Wideband(benchmark::State& st) { Generate(st, kWideband, true); }
void BM_Narrowband(benchmark::State& st) { Generate(st, kNarrowband, true); }
void BM_WidebandEveryPair(benchmark::State& st) { Generate(st, kWideband, false); }

} // namespace

BENCHMARK(BM_Wideband)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Narrowband)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidebandEveryPair)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

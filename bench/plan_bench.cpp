// The frequency plan: the table of the typical chart's window at large orders, written in each
// format into a sink that only counts the bytes (every row generated again for each pass, none
// kept), and the L.O. search over 10,000 L.O. values.
#include "planner/plan.h"
#include "planner/plan_table.h"
#include "tests/support/typical_plan.h"

#include <benchmark/benchmark.h>

namespace {

planner::Decimal D(const char* text) {
    return *planner::ParseDecimal(text);
}

planner::PlanRequest Typical(int order) {
    return testsupport::TypicalPlanRequest(order);
}

void Table(benchmark::State& st, planner::TableFormat format) {
    const planner::Plan plan(Typical(int(st.range(0))));
    std::size_t bytes = 0;
    for (auto _ : st) {
        bytes = 0;
        planner::WritePlanTable(plan, format,
                                [&bytes](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    st.counters["bytes"] = double(bytes);
}

void BM_PlanTableCsv(benchmark::State& st) {
    Table(st, planner::TableFormat::Csv);
}
void BM_PlanTableJson(benchmark::State& st) {
    Table(st, planner::TableFormat::Json);
}
void BM_PlanTableText(benchmark::State& st) {
    Table(st, planner::TableFormat::Text);
}

// 10,000 L.O. values from 15 to 24.999 at order 15 over the typical window.
void BM_LoSearch(benchmark::State& st) {
    const planner::PlanRequest base = Typical(int(st.range(0)));
    const planner::LoSweep sweep{D("15"), D("24.999"), D("0.001")};
    std::size_t count = 0;
    for (auto _ : st) {
        const auto ranks = planner::SearchLo(base, sweep);
        count = ranks.size();
        benchmark::DoNotOptimize(ranks.data());
    }
    st.counters["lo_values"] = double(count);
}

} // namespace

BENCHMARK(BM_PlanTableCsv)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTableJson)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanTableText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoSearch)->Arg(15)->Unit(benchmark::kMillisecond);

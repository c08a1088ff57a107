// The spur table of the typical chart's window at large orders: the lines generated and noted, and
// the table written out in each format (into a sink that only counts the bytes).
#include "app/spur_table.h"

#include <benchmark/benchmark.h>

namespace {

const app::SpurWindow kWideband{2 * 0.99999f, 18 * 1.00001f, 0.5f * 0.99999f, 6 * 1.00001f, 20};

// Fills the table as a drawn chart would. The reset comes first, or the rows of earlier passes
// would pile up; collecting is then switched on before any line is noted.
void Tabulate(int16_t order) {
    app::ResetSpurTable();
    app::StartSpurTable();
    app::NoteSpurWindow(kWideband, order);
    app::ForEachSpurSegment(kWideband, order, true, app::NoteSpurSegment);
    // The upper boundary comes first: the filter window is input 4.5..15.5 by output 1.25..5.25,
    // well inside the chart, so the text format has lines both inside and outside to sort.
    app::NoteInputBoundaries(15.5f, 4.5f);
    app::NoteOutputBoundaries(5.25f, 1.25f);
}

// Each pass rebuilds the table before writing it, so the time includes the generation;
// BM_TableRowsOnly gives the share to subtract.
void Table(benchmark::State& st, app::TableFormat format) {
    const auto order = int16_t(st.range(0));
    std::size_t bytes = 0;
    for (auto _ : st) {
        Tabulate(order);
        bytes = 0;
        app::WriteSpurTable(format, [&bytes](std::string_view piece) { bytes += piece.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    // The rows of the last pass are still in the table here.
    st.counters["rows"] = double(app::SpurTable.rows.size());
    st.counters["bytes"] = double(bytes);
}

void BM_TableCsv(benchmark::State& st) {
    Table(st, app::TableFormat::Csv);
}
void BM_TableJson(benchmark::State& st) {
    Table(st, app::TableFormat::Json);
}
void BM_TableText(benchmark::State& st) {
    Table(st, app::TableFormat::Text);
}

void BM_TableRowsOnly(benchmark::State& st) {
    for (auto _ : st) {
        Tabulate(int16_t(st.range(0)));
        benchmark::DoNotOptimize(app::SpurTable.rows.data());
    }
    st.counters["rows"] = double(app::SpurTable.rows.size());
}

} // namespace

BENCHMARK(BM_TableRowsOnly)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableCsv)->Arg(20)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableJson)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableText)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

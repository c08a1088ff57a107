// The built-in plotter drawing a large chart: HP-GL as the plotter driver sends it for a chart of
// many product lines, each with its two labels, received and turned into the HP-GL file and the
// three pictures. Reports the time per segment and the process's peak memory, which must stay
// the same however many segments are drawn.
#include "platform/devices/plotter7475.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The commands of a chart of steep product lines across the chart rectangle, each labelled at
// the top: the frame first, then line i for i from 1 on, then the end of the plot.
std::string ChartHpgl(int line, int lines) {
    if (line == 0)
        return "SC,0,5000,0,3600;PA;LT;SP,1;VS,15;PU,707,360;PD,707,360;PD,707,3420;"
               "PD,4275,3420;PD,4275,360;PD,707,360;";
    if (line > lines) return "SP,0;VS,36;PU,0,3600;";
    int x = 707 + (line * 7919) % 3568, top = 707 + (line * 104729) % 3568;
    return "PU," + std::to_string(x) + ",360;PD," + std::to_string(x) + ",360;LT;PD," +
           std::to_string(top) + ",3420;DI,1,0;SR,0.750,1.500;PU," + std::to_string(top - 14) +
           ",3539;LB" + std::to_string(-(line % 500)) + "\x03" + "DI,1,0;SR,0.750,1.500;PU," +
           std::to_string(top - 14) + ",3456;LB" + std::to_string(line % 347) + "\x03";
}

long PeakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void BM_PlotterChart(benchmark::State& st) {
    const int segments = int(st.range(0));
    std::size_t bytes = 0;
    auto dir =
        std::filesystem::temp_directory_path() / ("plotter_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (auto _ : st) {
        platform::Plotter7475 plotter(dir.string(), "chart");
        bytes = 0;
        for (int line = 0; line <= segments + 1; ++line) {
            std::string text = ChartHpgl(line, segments);
            bytes += text.size();
            for (char c : text)
                plotter.transmit(uint8_t(c));
        }
        benchmark::DoNotOptimize(plotter.plotsWritten());
    }
    std::filesystem::remove_all(dir);
    st.SetItemsProcessed(st.iterations() * segments);
    st.counters["hpgl_MB"] = double(bytes) / 1e6;
    st.counters["peak_MB"] = double(PeakKilobytes()) / 1024;
}

} // namespace

BENCHMARK(BM_PlotterChart)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(77600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

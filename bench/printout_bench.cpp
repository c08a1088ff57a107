// The built-in printer's sheet as files: a screen dump of a chart as the printer driver prints
// it (76 passes of 120-dots-per-inch bit images, 8 pins each, about 42,000 dots), turned into
// the sheet's PNG alone and into the PNG and the PDF page together. Reported beside the wall
// time: the processor time of all threads for each sheet.
#include "platform/core/output_file.h"
#include "platform/devices/printout_files.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using platform::PrintedDot;
using platform::PrintedSheet;

// A frame, a dotted grid, lines of many slopes and blocks of text on a picture of 880 x 608
// pixels, each pixel a pin's dot: across at 1/120 inch, down at 1/72 inch, from 1.5 inches down.
PrintedSheet ChartSheet() {
    constexpr int kWide = 880, kHigh = 76 * 8, kTop = 324;
    PrintedSheet sheet;
    auto lit = [&](int x, int y) { sheet.dots.push_back({x * 6, kTop + y * 3}); };
    for (int y = 0; y < kHigh; ++y)
        for (int x = 0; x < kWide; ++x) {
            const bool frame = x < 2 || x >= kWide - 2 || y < 2 || y >= kHigh - 2;
            const bool grid = (x % 88 == 0 && y % 4 == 0) || (y % 76 == 0 && x % 4 == 0);
            bool line = false;
            for (int k = 1; k <= 36 && !line; ++k)
                line = (x * k / 7 + k * 53) % kHigh == y;
            const bool text =
                y > kHigh - 24 && y < kHigh - 12 && (x / 8) % 3 != 0 && ((x * 7 + y * 3) % 5 < 2);
            if (frame || grid || line || text) lit(x, y);
        }
    return sheet;
}

// The processor time of all the process's threads for each sheet, in milliseconds.
void CountProcessorTime(benchmark::State& st, std::clock_t start) {
    st.counters["all_threads_cpu_ms"] =
        1000.0 * double(std::clock() - start) / CLOCKS_PER_SEC / double(st.iterations());
}

std::filesystem::path Folder() {
    auto dir =
        std::filesystem::temp_directory_path() / ("printout_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

void BM_PrintoutSheetPng(benchmark::State& st) {
    const PrintedSheet sheet = ChartSheet();
    const auto dir = Folder();
    const std::string path = (dir / "sheet.png").string();
    const std::clock_t start = std::clock();
    for (auto _ : st) {
        platform::clearOutputRecords();
        benchmark::DoNotOptimize(platform::writePrintedSheetPng(sheet, path));
    }
    CountProcessorTime(st, start);
    st.counters["dots"] = double(sheet.dots.size());
    st.counters["bytes"] = double(std::filesystem::file_size(path));
    std::filesystem::remove_all(dir);
}

// What a printed sheet costs the run: its PNG and its page of the PDF, the PDF then closed.
void BM_PrintoutSheetFiles(benchmark::State& st) {
    const PrintedSheet sheet = ChartSheet();
    const auto dir = Folder();
    const std::clock_t start = std::clock();
    for (auto _ : st) {
        platform::clearOutputRecords();
        platform::PrintoutFiles files(dir.string());
        files.sheet(sheet);
        files.finish();
    }
    CountProcessorTime(st, start);
    st.counters["dots"] = double(sheet.dots.size());
    st.counters["pdf_bytes"] = double(std::filesystem::file_size(dir / "printout.pdf"));
    std::filesystem::remove_all(dir);
}

} // namespace

BENCHMARK(BM_PrintoutSheetPng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintoutSheetFiles)->Unit(benchmark::kMillisecond)->UseRealTime();

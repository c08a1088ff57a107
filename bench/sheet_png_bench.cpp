// Encoding the plotter's sheet as PNG: the typical chart's 1100 x 850 grey picture at 100 dpi,
// white paper with a frame, a grid and some fifty lines of every slope.
#include "platform/formats/png.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 1100, kHeight = 850;

std::vector<uint8_t> Sheet() {
    std::vector<uint8_t> grey(std::size_t(kWidth) * kHeight, 255);
    auto dot = [&](int x, int y) {
        if (x >= 0 && x < kWidth && y >= 0 && y < kHeight) grey[std::size_t(y) * kWidth + x] = 0;
    };
    for (int x = 100; x < 1000; ++x)
        for (int y : {100, 750})
            dot(x, y), dot(x, y + 1);
    for (int y = 100; y <= 750; ++y)
        for (int x = 100; x < 1000; x += 90)
            dot(x, y);
    for (int line = 0; line < 50; ++line)
        for (int x = 100; x < 1000; ++x)
            dot(x, 100 + (x - 100) * (line - 25) / 20 + line * 13 % 650);
    return grey;
}

// As the sheet's seven writers make it: each compresses its own stripes of eight rows, and the
// pieces are put together (here one after another on one thread).
void BM_SheetPng(benchmark::State& st) {
    const std::vector<uint8_t> grey = Sheet();
    std::size_t bytes = 0;
    for (auto _ : st) {
        platform::PngRowPieces pieces(kWidth, kHeight, 1);
        for (int band = 0; band < 7; ++band)
            for (int s = band; s * 8 < kHeight; s += 7)
                pieces.make(s * 8, 8, [&](int y, uint8_t* out) {
                    std::copy_n(&grey[std::size_t(y) * kWidth], kWidth, out);
                });
        std::string png = pieces.join();
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    st.counters["bytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_SheetPng)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Encoding screen pictures as PNG: a two-colour CGA chart and a sixteen-colour EGA one, both in
// the 640x480 shape the pictures are saved in.
#include "platform/host/screen_png.h"

#include <benchmark/benchmark.h>

namespace {

// Lines of every slope over a background, as a chart has them, drawn on a 640x200 screen and
// shown 640x480 as the pictures are saved: each screen row two or three times.
platform::ScreenPicture Chart(int colours) {
    std::vector<uint32_t> screen(640 * 200, 0);
    for (int line = 0; line < 60; ++line)
        for (int x = 0; x < 640; ++x) {
            const int y = (x * (line - 30) / 17 + line * 37) % 200;
            if (y >= 0)
                screen[std::size_t(y) * 640 + std::size_t(x)] =
                    0x111111u * uint32_t(1 + line % (colours - 1)) +
                    (colours > 2 && line % 3 == 0 ? 0x0000AAu : 0u);
        }
    platform::ScreenPicture p{640, 480, {}};
    for (int y = 0; y < 480; ++y)
        p.pixels.insert(p.pixels.end(), screen.begin() + (y * 200 / 480) * 640,
                        screen.begin() + (y * 200 / 480 + 1) * 640);
    return p;
}

void Encode(benchmark::State& st, const platform::ScreenPicture& p) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string png = platform::screenPicturePng(p);
        bytes = png.size();
        benchmark::DoNotOptimize(png);
    }
    st.counters["bytes"] = double(bytes);
}

void BM_ScreenPngTwoColours(benchmark::State& st) {
    platform::ScreenPicture p = Chart(2);
    for (uint32_t& px : p.pixels)
        px = px ? 0xFFFFFF : 0;
    Encode(st, p);
}
void BM_ScreenPngSixteenColours(benchmark::State& st) {
    Encode(st, Chart(16));
}

} // namespace

BENCHMARK(BM_ScreenPngTwoColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenPngSixteenColours)->Unit(benchmark::kMicrosecond);

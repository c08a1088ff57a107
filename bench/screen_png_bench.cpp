// Encoding screen pictures as PNG: a two-colour CGA chart and a sixteen-colour EGA one, both in
// the 640x480 shape the pictures are saved in; and as a snapshot makes them, from the screen's own
// raster (640x200, 640x350) straight to the 640x480 file.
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

// A sparser picture, as the typical chart's screens are: a frame, boxes, a few long lines of
// every slope and blocks of text-like dots, in colours 1..colours-1 over black.
platform::ScreenPicture Sparse(int width, int height, int colours) {
    platform::ScreenPicture p{width, height, std::vector<uint32_t>(std::size_t(width) * height, 0)};
    auto colour = [&](int i) {
        return 0x111111u * uint32_t(1 + i % (colours - 1)) +
               (colours > 2 && i % 3 == 0 ? 0x0000AAu : 0u);
    };
    auto dot = [&](int x, int y, uint32_t c) {
        if (x >= 0 && x < width && y >= 0 && y < height) p.pixels[std::size_t(y) * width + x] = c;
    };
    auto box = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int x = x0; x <= x1; ++x)
            dot(x, y0, c), dot(x, y1, c);
        for (int y = y0; y <= y1; ++y)
            dot(x0, y, c), dot(x1, y, c);
    };
    box(0, 0, width - 1, height - 1, colour(0));
    box(60, height / 4, 190, height * 3 / 4, colour(1));
    box(450, height / 4, 580, height * 3 / 4, colour(2));
    for (int line = 0; line < 12; ++line)
        for (int x = 40; x < 600; ++x)
            dot(x, height / 8 + (x - 40) * (line - 6) * height / (12 * 560) + line * height / 16,
                colour(line));
    for (int block = 0; block < 30; ++block)
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 48; ++x)
                if ((x * 7 + y * 3 + block) % 5 < 2)
                    dot(100 + block % 6 * 80 + x, 8 + block / 6 * height / 6 + y, colour(block));
    return p;
}

void Encode(benchmark::State& st, const platform::ScreenPicture& p, bool monitor = false) {
    std::size_t bytes = 0;
    for (auto _ : st) {
        std::string png = monitor ? platform::monitorPicturePng(p) : platform::screenPicturePng(p);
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

// As a snapshot encodes them: the CGA's 640x200 and the EGA's 640x350 at 4:3.
void BM_SnapshotPngCga(benchmark::State& st) {
    platform::ScreenPicture p = Sparse(640, 200, 2);
    for (uint32_t& px : p.pixels)
        px = px ? 0xFFFFFF : 0;
    Encode(st, p, true);
}
void BM_SnapshotPngEga(benchmark::State& st) {
    Encode(st, Sparse(640, 350, 16), true);
}

} // namespace

BENCHMARK(BM_ScreenPngTwoColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScreenPngSixteenColours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPngCga)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotPngEga)->Unit(benchmark::kMicrosecond);

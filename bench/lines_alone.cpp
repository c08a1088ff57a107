// The lines alone: how long the product lines of one chart take to generate, with nothing drawn
// or written. The whole-run benchmark adds this to each case's floor.
//
//   spur_lines_alone MIN_IN MAX_IN LO MIN_OUT MAX_OUT ORDER
//
// The window is widened as the programs widen it. Prints the median of five generations in
// microseconds and the number of segments.
#include "app/spur_lines.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s MIN_IN MAX_IN LO MIN_OUT MAX_OUT ORDER\n", argv[0]);
        return 2;
    }
    auto real = [&](int i) { return std::strtod(argv[i], nullptr); };
    auto widen = [](double v, long double f) { return float((long double)float(v) * f); };
    const app::SpurWindow w{widen(real(1), 0.99999), widen(real(2), 1.00001),
                            widen(real(4), 0.99999), widen(real(5), 1.00001), float(real(3))};
    const auto order = int16_t(std::atoi(argv[6]));
    std::vector<long long> micros;
    long long segments = 0;
    for (int round = 0; round < 5; ++round) {
        segments = 0;
        auto start = std::chrono::steady_clock::now();
        app::ForEachSpurSegment(w, order, true, [&](const app::SpurSegment&) { ++segments; });
        micros.push_back(std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count());
    }
    std::sort(micros.begin(), micros.end());
    std::printf("%lld %lld\n", micros[micros.size() / 2], segments);
    return 0;
}

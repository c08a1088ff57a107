#include "app/spur_lines.h"
#include "app/text_format.h"
#include "platform/runtime/runtime.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

using app::SpurSegment;
using app::SpurWindow;

namespace {

// The segments in drawing order; a store the run time cannot do ends the list with a segment
// whose placement is minus the error code.
std::vector<SpurSegment> Segments(const SpurWindow& w, int16_t order, bool fast) {
    std::vector<SpurSegment> out;
    try {
        app::ForEachSpurSegment(w, order, fast, [&](const SpurSegment& s) { out.push_back(s); });
    } catch (const platform::ProgramExit& e) {
        out.push_back({0, 0, 0, 0, 0, 0, int16_t(-e.code())});
    }
    return out;
}

std::vector<SpurSegment> Of(const std::vector<SpurSegment>& all, int m, int n) {
    std::vector<SpurSegment> out;
    for (auto& s : all)
        if (s.m == m && s.n == n) out.push_back(s);
    return out;
}

bool Same(const SpurSegment& a, const SpurSegment& b) {
    return a.m == b.m && a.n == b.n && a.placement == b.placement &&
           std::memcmp(&a.xStart, &b.xStart, sizeof(float)) == 0 &&
           std::memcmp(&a.yStart, &b.yStart, sizeof(float)) == 0 &&
           std::memcmp(&a.xEnd, &b.xEnd, sizeof(float)) == 0 &&
           std::memcmp(&a.yEnd, &b.yEnd, sizeof(float)) == 0;
}

} // namespace

TEST(SpurLines, OrderZeroDrawsOnlyTheZeroProductWhenZeroIsInTheOutputRange) {
    auto inside = Segments({2, 18, -1, 6, 20}, 0, false);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].m, 0);
    EXPECT_EQ(inside[0].n, 0);
    EXPECT_EQ(inside[0].placement, app::AtRightExit);
    EXPECT_TRUE(Segments({2, 18, 0.5f, 6, 20}, 0, false).empty());
    EXPECT_TRUE(Segments({2, 18, -1, 6, 20}, -1, false).empty())
        << "a negative order draws nothing";
}

TEST(SpurLines, OrderOneConsidersFiveProducts) {
    // A window that every product of order 1 crosses from left to right is not possible, so count
    // what is visited through a window that catches each of them once: with LO = 0 all lines pass
    // through the origin region.
    std::vector<std::pair<int, int>> seen;
    SpurWindow w{-1, 1, -100, 100, 0};
    app::ForEachSpurSegment(w, 1, false, [&](const SpurSegment& s) {
        if (seen.empty() || seen.back() != std::pair<int, int>{s.m, s.n})
            seen.push_back({s.m, s.n});
    });
    std::vector<std::pair<int, int>> expected{{-1, 0}, {0, -1}, {0, 0}, {0, 1}, {1, 0}};
    EXPECT_EQ(seen, expected);
}

TEST(SpurLines, EdgeCases) {
    // Horizontal line inside the output range: left to right, labelled at the right edge.
    auto flat = Of(Segments({2, 18, -30, 6, 20}, 2, false), 0, 1);
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0].placement, app::AtRightExit);
    EXPECT_EQ(flat[0].yStart, -20);
    EXPECT_EQ(flat[0].yEnd, -20);

    // y = x - 10 meets the rectangle 1..10 x 0..5 only in its lower right corner: not drawn.
    EXPECT_TRUE(Of(Segments({1, 10, 0, 5, 10}, 2, false), 1, 1).empty());

    // y = x - 10 through two opposite corners of 10..20 x 0..10: drawn once, left to right.
    auto diag = Of(Segments({10, 20, 0, 10, 10}, 2, false), 1, 1);
    ASSERT_EQ(diag.size(), 1u);
    EXPECT_EQ(diag[0].placement, app::AtRightExit);
    EXPECT_EQ(diag[0].xStart, 10);
    EXPECT_EQ(diag[0].yStart, 0);

    // Both minima 0: the signal harmonics start in the lower left corner, on the left edge.
    auto all = Segments({0, 10, 0, 25, 7}, 5, false);
    for (int m = 1; m <= 5; ++m) {
        auto h = Of(all, m, 0);
        ASSERT_FALSE(h.empty()) << "M = " << m;
        for (auto& s : h) {
            EXPECT_NE(s.placement, app::AtLeftEntry);
            EXPECT_EQ(s.xStart, 0);
            EXPECT_EQ(s.yStart, 0);
        }
    }
}

TEST(SpurLines, CrossingTooLargeForARealStopsTheProgram) {
    // 2 x 3e38 is beyond a 4-byte real: the lines before it are drawn, then the run time stops.
    auto segs = Segments({0, 3e38f, 0, 1e38f, 1e37f}, 2, false);
    ASSERT_FALSE(segs.empty());
    EXPECT_EQ(segs.back().placement, -platform::kFloatingPointOverflow);
    EXPECT_EQ(Segments({0, 3e38f, 0, 1e38f, 1e37f}, 2, true).size(), segs.size());
    auto fine = Segments({0, 1e38f, 0, 1e38f, 1e37f}, 1, false);
    ASSERT_FALSE(fine.empty());
    EXPECT_GT(fine.back().placement, 0) << "order 1 stays within the range";
}

TEST(SpurLines, LineThatPassesThreeTestsIsDrawnOncePerPair) {
    // Put the bottom edge exactly where the line crosses the left edge: the left test passes
    // (inclusive). When the stored bottom crossing rounds to just right of the left edge, the
    // bottom test passes too, and the line goes on to the right edge.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> f(1, 3);
    for (int i = 0; i < 100000; ++i) {
        const int m = 3, n = 1;
        const float lo = 1.7f, minIn = f(rng);
        const float minOut = float((long double)m * minIn - (long double)n * lo);
        const float xBottom = float(((long double)n * lo + minOut) / m);
        if (!(xBottom > minIn)) continue;
        SpurWindow w{minIn, 10, minOut, 1000, lo};
        auto segs = Of(Segments(w, 4, false), m, n);
        ASSERT_EQ(segs.size(), 3u) << "left, bottom and right all pass";
        EXPECT_EQ(segs[0].placement, app::AtRightExit); // left and right
        EXPECT_EQ(segs[1].placement, app::AtLeftEntry); // left and bottom
        EXPECT_EQ(segs[2].placement, app::AtRightExit); // bottom and right
        EXPECT_EQ(segs[2].xStart, xBottom);
        return;
    }
    FAIL() << "no window found whose rounding passes three tests";
}

TEST(SpurLines, CandidateRangeGivesTheSameSegments) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> f(-50, 200);
    std::vector<SpurWindow> windows = {
        {2, 18, 0.5f, 6, 20},
        {0, 100, 0, 100, 70},
        {1.9f, 2.1f, 0.4f, 0.6f, 1.25f},
        {18, 2, 6, 0.5f, 20},
        {5, 5, 0, 10, 3},
        {0, 10, 0, 25, 7},
        {-40, -10, -5, 30, -12},
        {2, 18, 0.5f, 6, 0},
        {1e-3f, 2e-3f, 0, 1e-3f, 1.5e-3f},
        {1e6f, 3e6f, 1e4f, 5e5f, 2.2e6f},
        // Crossings that overflow a 4-byte real, and values at its limits.
        {1e36f, 3e38f, -3e38f, 3e38f, 2e37f},
        {-3e38f, 3e38f, -3e38f, 3e38f, -3e38f},
        {0, 3e38f, 0, 3e38f, 1e-40f}, // an oscillator below the normal range
        {0, 1e-40f, 0, 1e-40f, 1e-42f},
        {0, INFINITY, 0, 10, 7}, // a bound widened past the range
        {0, 10, -INFINITY, 10, 7},
        {0, 10, 0, 10, NAN},
        // A narrow window far from 0, where the rounding of the crossings decides.
        {1e6f, 1e6f + 0.125f, 999999.0f, 1000001.0f, 0.0625f},
        {16777216.0f, 16777220.0f, 0, 8, 16777218.0f},
    };
    for (int i = 0; i < 60; ++i) {
        float a = f(rng), b = f(rng), c = f(rng), d = f(rng), lo = f(rng);
        windows.push_back({std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d), lo});
    }
    for (const auto& w : windows)
        for (int16_t order : {0, 1, 2, 7, 40}) {
            auto full = Segments(w, order, false);
            auto fast = Segments(w, order, true);
            ASSERT_EQ(full.size(), fast.size())
                << "window " << w.minInput << ".." << w.maxInput << " x " << w.minOutput << ".."
                << w.maxOutput << " lo " << w.lo << " order " << order;
            for (std::size_t i = 0; i < full.size(); ++i)
                ASSERT_TRUE(Same(full[i], fast[i]));
        }
}

TEST(SpurLines, CandidateRangeAtHighOrders) {
    // With many orders each M's candidates are cut to the N range of the order: first and last
    // M, a negative oscillator, lines near the corners and an empty chart.
    const SpurWindow windows[] = {
        {2, 18, 0.5f, 6, 20},
        {0, 100, 0, 100, -70},
        {1.9f, 2.1f, 0.4f, 0.6f, 1.25f},
        {0, 3e38f, -3e38f, 3e38f, 1e-40f},
    };
    for (const auto& w : windows) {
        auto full = Segments(w, 800, false);
        auto fast = Segments(w, 800, true);
        ASSERT_EQ(full.size(), fast.size()) << "lo " << w.lo;
        for (std::size_t i = 0; i < full.size(); ++i)
            ASSERT_TRUE(Same(full[i], fast[i]));
    }
    // At the largest order the range of each M never leaves |M| + |N| <= K.
    const SpurWindow w{0, 3e38f, -3e38f, 3e38f, 1e-40f};
    for (int32_t m : {-32767, -32766, -1, 0, 1, 32766, 32767}) {
        const app::NRange r = app::CandidateN(w, m, 32767);
        EXPECT_GE(r.first, std::abs(m) - 32767) << m;
        EXPECT_LE(r.last, 32767 - std::abs(m)) << m;
    }
}

TEST(TextFormat, HarmonicLabelText) {
    struct Case {
        int v;
        const char* text;
    };
    for (auto c : std::vector<Case>{{2, "  2"},
                                    {-1, " -1"},
                                    {0, "  0"},
                                    {-99, "-99"},
                                    {100, "100"},
                                    {-100, "-100"},
                                    {2000, "2000"}}) {
        EXPECT_EQ(app::IntegerText(c.v, 3), c.text);
    }
}

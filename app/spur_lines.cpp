/*
 * Generates the product lines of the chart by testing, for each pair M and N, where the line
 * crosses the four edges of the rectangle and handing a segment to draw for each pair of edges
 * that passes. The two public walks share Cross and DrawPairs, so one product gives the same
 * segments alone or in the full run. CandidateN only spares Cross some values of N and must never
 * drop one that would draw. Callers widen the window first if they want widened bounds; nothing
 * here does it for them.
 */
#include "app/spur_lines.h"

#include "platform/runtime/runtime.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace app {

namespace {

using Ext = long double;

// The edge tests of one product on the stored 4-byte values.
struct Crossings {
    float yLeft, yRight, xBottom, xTop;
    bool left, right, bottom, top;
};

Crossings Cross(const SpurWindow& w, int32_t m, int32_t n) {
    Crossings c{};
    // The sum is formed in long double and rounded once to float, and the tests below use that
    // rounded value, so what is tested is exactly what is drawn.
    c.yLeft = platform::realStore(Ext(m) * w.minInput - Ext(n) * w.lo,
                                  "output frequency at the left edge");
    c.yRight = platform::realStore(Ext(m) * w.maxInput - Ext(n) * w.lo,
                                   "output frequency at the right edge");
    // Left and right include their end points while bottom and top exclude theirs, so a line
    // through a corner counts there once: with yLeft equal to minOutput, left passes and xBottom
    // equal to minInput fails.
    c.left = w.minOutput <= c.yLeft && c.yLeft <= w.maxOutput;
    c.right = w.minOutput <= c.yRight && c.yRight <= w.maxOutput;
    // With M = 0 the line is horizontal and dividing by M is impossible; bottom and top stay false
    // from the initialiser.
    if (m != 0) {
        c.xBottom = platform::realStore((Ext(n) * w.lo + w.minOutput) / Ext(m),
                                        "input frequency at the bottom edge");
        c.xTop = platform::realStore((Ext(n) * w.lo + w.maxOutput) / Ext(m),
                                     "input frequency at the top edge");
        c.bottom = w.minInput < c.xBottom && c.xBottom < w.maxInput;
        c.top = w.minInput < c.xTop && c.xTop < w.maxInput;
    }
    return c;
}

void DrawPairs(const SpurWindow& w, int16_t m, int16_t n, const Crossings& c,
               const std::function<void(const SpurSegment&)>& draw) {
    if (c.left && c.right) draw({m, n, w.minInput, c.yLeft, w.maxInput, c.yRight, AtRightExit});
    if (c.left && c.bottom) draw({m, n, w.minInput, c.yLeft, c.xBottom, w.minOutput, AtLeftEntry});
    if (c.left && c.top) draw({m, n, w.minInput, c.yLeft, c.xTop, w.maxOutput, BelowTopExit});
    if (c.bottom && c.right)
        draw({m, n, c.xBottom, w.minOutput, w.maxInput, c.yRight, AtRightExit});
    if (c.top && c.right) draw({m, n, c.xTop, w.maxOutput, w.maxInput, c.yRight, AtRightExit});
    if (c.bottom && c.top) draw({m, n, c.xBottom, w.minOutput, c.xTop, w.maxOutput, AboveTopExit});
}

bool Finite(const SpurWindow& w) {
    return std::isfinite(w.minInput) && std::isfinite(w.maxInput) && std::isfinite(w.minOutput) &&
           std::isfinite(w.maxOutput) && std::isfinite(w.lo);
}

} // namespace

// Solves N x LO = M x x - y for N over the rectangle. With input 10 to 20, output 0 to 5, LO 10, M
// 1 and order 8, the hull is 5 to 20, which gives N from -1 to 4 instead of -7 to 7.
NRange CandidateN(const SpurWindow& w, int32_t m, int32_t maxOrder) {
    const int32_t span = maxOrder - std::abs(m);
    NRange all{-span, span};
    if (span < 0) return {1, 0};
    if (!Finite(w) || w.lo == 0) return all;
    // Where a crossing of some N of this M may be too large for a 4-byte real, every N is tried,
    // so that the store that overflows stops the program at the same pair.
    const Ext maxX = std::max(std::abs(Ext(w.minInput)), std::abs(Ext(w.maxInput)));
    const Ext maxY = std::max(std::abs(Ext(w.minOutput)), std::abs(Ext(w.maxOutput)));
    if (std::abs(Ext(m)) * maxX + Ext(span) * std::abs(Ext(w.lo)) + maxY >=
        Ext(std::numeric_limits<float>::max()) / 2)
        return all;
    // Every test that passes puts a point of the line on the rectangle up to the rounding of the
    // stored values: N x LO lies within the hull of M x x - y over the four corners, widened by
    // far more than that rounding.
    const Ext xs[2] = {w.minInput, w.maxInput};
    const Ext ys[2] = {w.minOutput, w.maxOutput};
    Ext lowV = INFINITY, highV = -INFINITY;
    for (Ext x : xs)
        for (Ext y : ys) {
            Ext v = Ext(m) * x - y;
            lowV = std::min(lowV, v);
            highV = std::max(highV, v);
        }
    const Ext scale = std::abs(Ext(m)) * std::max(std::abs(xs[0]), std::abs(xs[1])) +
                      std::max(std::abs(ys[0]), std::abs(ys[1]));
    // The small constant keeps the margin above zero when M and both output bounds are zero.
    const Ext margin = scale * 1e-5L + 1e-30L;
    Ext a = (lowV - margin) / Ext(w.lo);
    Ext b = (highV + margin) / Ext(w.lo);
    // A negative LO reverses the order of the quotients.
    if (a > b) std::swap(a, b);
    // Clamping comes before the integer casts, which are undefined for values out of range. The
    // limit lies 2 beyond the span, so a range wholly outside it ends with first > last and stays
    // empty.
    const Ext lim = Ext(span) + 2;
    a = std::clamp(std::floor(a) - 1, -lim, lim);
    b = std::clamp(std::ceil(b) + 1, -lim, lim);
    return {std::max(all.first, int32_t(a)), std::min(all.last, int32_t(b))};
}

void ForEachSegmentOf(const SpurWindow& w, int16_t m, int16_t n,
                      const std::function<void(const SpurSegment&)>& draw) {
    DrawPairs(w, m, n, Cross(w, m, n), draw);
}

void WidenBounds(float& minInput, float& maxInput, float& minOutput, float& maxOutput) {
    auto widen = [](float& v, double factor, const char* what) {
        v = platform::realStore(Ext(v) * Ext(factor), what);
    };
    widen(minInput, 0.99999, "widened minimum input frequency");
    widen(maxInput, 1.00001, "widened maximum input frequency");
    widen(minOutput, 0.99999, "widened minimum output frequency");
    widen(maxOutput, 1.00001, "widened maximum output frequency");
}

SpurWindow WidenSpurWindow(const SpurWindow& entered) {
    SpurWindow w = entered;
    WidenBounds(w.minInput, w.maxInput, w.minOutput, w.maxOutput);
    return w;
}

void ForEachSpurSegment(const SpurWindow& w, int16_t maxOrder, bool candidatesOnly,
                        const std::function<void(const SpurSegment&)>& draw) {
    // The counters are 32 bits wide so that ++m and ++n cannot wrap at order 32767; the casts to
    // int16_t below lose nothing, as |M| and |N| never exceed k.
    const int32_t k = maxOrder;
    if (k < 0) return;
    for (int32_t m = -k; m <= k; ++m) {
        NRange r = candidatesOnly ? CandidateN(w, m, k) : NRange{std::abs(m) - k, k - std::abs(m)};
        for (int32_t n = r.first; n <= r.last; ++n)
            DrawPairs(w, int16_t(m), int16_t(n), Cross(w, m, n), draw);
    }
}

} // namespace app

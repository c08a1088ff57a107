// An independent check of the filter-window marks of the spur table, from the product formula.
#pragma once
#include <algorithm>
#include <cmath>

namespace windowcheck {

using Ext = long double;

struct Range {
    Ext low, high;
};

// Whether the line of the product M, N (F_IF = M x F_SIG - N x F_LO), over the input span
// xStart..xEnd that its segment covers, reaches the window in x out; with how far the decision
// lies from a boundary (a tie within rounding cannot be judged).
struct Verdict {
    bool inside;
    Ext margin;
};

inline Verdict ReachesWindow(int m, int n, Ext xStart, Ext xEnd, Range in, Range out, Ext lo) {
    const Ext a = std::max(std::min(xStart, xEnd), in.low);
    const Ext b = std::min(std::max(xStart, xEnd), in.high);
    if (a > b) return {false, a - b};
    auto f = [&](Ext x) { return Ext(m) * x - Ext(n) * lo; };
    const Ext yLow = std::min(f(a), f(b)), yHigh = std::max(f(a), f(b));
    const Ext gap = std::max(out.low - yHigh, yLow - out.high);
    return {gap <= 0, std::min(std::abs(gap), b - a)};
}

} // namespace windowcheck

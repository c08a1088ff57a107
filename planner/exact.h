// Exact arithmetic of the plan: every entered frequency is a decimal, so on a common scale
// (units of 10^exponent) they are all integers, and every value of the product equation is a
// ratio of integers. Each is turned into the nearest double at the very end, by one correctly
// rounded division where the integers allow it, so that 3 x 0.1 is written 0.3.
#pragma once
#include "planner/plan.h"

#include <cstdint>

namespace planner {

using Int = __int128;

// num / den in units of the scale; den > 0.
struct Ratio {
    Int num = 0, den = 1;
};

inline bool Less(const Ratio& a, const Ratio& b) {
    return a.num * b.den < b.num * a.den;
}
inline bool LessEq(const Ratio& a, const Ratio& b) {
    return a.num * b.den <= b.num * a.den;
}
inline const Ratio& Max(const Ratio& a, const Ratio& b) {
    return Less(a, b) ? b : a;
}
inline const Ratio& Min(const Ratio& a, const Ratio& b) {
    return Less(b, a) ? b : a;
}
inline Ratio Difference(const Ratio& a, const Ratio& b) { // a - b
    if (a.den == b.den) return {a.num - b.num, a.den};
    return {a.num * b.den - b.num * a.den, a.den * b.den};
}

// A common scale for a set of decimals: 10^exponent, chosen so that each is an integer in it
// (rounded only where the numbers' digits lie too far apart for 10^24 units).
struct Scale {
    int32_t exponent = 0;
    Int Of(const Decimal& d) const;
    // The nearest double of r x 10^exponent.
    double ToDouble(const Ratio& r) const;
    double ToDouble(Int v) const { return ToDouble(Ratio{v, 1}); }
};
Scale CommonScale(const Decimal* const* values, int count);

// A rectangle in scaled units, edges included.
struct Rect {
    Int x0, x1, y0, y1;
};
// The part of the line y = m x - c (c = n x L in scaled units) inside the rectangle, input
// ascending; nullopt when the line misses it (or the rectangle is empty).
struct Segment {
    Ratio x0, y0, x1, y1;
};
std::optional<Segment> Clip(const Rect& r, int32_t m, Int c);

} // namespace planner

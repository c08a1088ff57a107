#include "planner/exact.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace planner {

namespace {

constexpr int32_t kSmallestExponent = -30;
const Int kLargestUnits = Int(1000000000000000000LL); // 10^18
// Integers below 2^53 are exact as doubles, so dividing two of them rounds just once.
constexpr Int kExactDouble = Int(1) << 53;

Int Pow10(int32_t e) {
    Int p = 1;
    for (int32_t i = 0; i < e; ++i)
        p *= 10;
    return p;
}

Int Abs(Int v) {
    return v < 0 ? -v : v;
}

std::string Digits(Int v) { // v >= 0
    if (v == 0) return "0";
    std::string s;
    while (v > 0) {
        s.push_back(char('0' + int(v % 10)));
        v /= 10;
    }
    std::reverse(s.begin(), s.end());
    return s;
}

double FromText(const std::string& text) {
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

// |num| / den as decimal digits: all of them where the division ends within 40, else 40 and a
// last 1 that stands for the rest, so that reading them rounds as the exact value would.
std::string Quotient(Int num, Int den) {
    std::string s = Digits(num / den);
    Int rest = num % den;
    if (rest == 0) return s;
    s.push_back('.');
    for (int i = 0; i < 40 && rest != 0; ++i) {
        rest *= 10;
        s.push_back(char('0' + int(rest / den)));
        rest %= den;
    }
    if (rest != 0) s.push_back('1');
    return s;
}

} // namespace

Int Scale::Of(const Decimal& d) const {
    const int32_t shift = d.exponent - exponent;
    // Far too large a value saturates at 10^21 units with its sign, which keeps Pow10 from
    // overflowing and still fails the size test in CommonScale.
    if (shift > 18) return d.digits == 0 ? 0 : (d.digits < 0 ? -1 : 1) * kLargestUnits * 1000;
    if (shift >= 0) return Int(d.digits) * Pow10(shift);
    if (shift < -36) return 0;
    const Int p = Pow10(-shift);
    const Int q = Abs(Int(d.digits));
    // Halves round away from zero: 15 x 10^-1 at exponent 0 gives (15 + 5) / 10 = 2, and -15 gives
    // -2.
    const Int r = (q + p / 2) / p;
    return d.digits < 0 ? -r : r;
}

double Scale::ToDouble(const Ratio& r) const {
    if (r.num == 0) return 0;
    Int den = r.den;
    Int num = Abs(r.num);
    // The power of ten joins the fraction before the division, so there is no second rounding: 3
    // units at exponent -1 become 3 / 10.
    if (exponent <= 0) {
        den *= Pow10(-exponent);
    } else {
        num *= Pow10(exponent);
    }
    double v;
    if (num < kExactDouble && den < kExactDouble)
        v = double(num) / double(den);
    else
        v = FromText(Quotient(num, den));
    return r.num < 0 ? -v : v;
}

Scale CommonScale(const Decimal* const* values, int count) {
    Scale s;
    s.exponent = 0;
    for (int i = 0; i < count; ++i)
        if (values[i]->digits != 0) s.exponent = std::min(s.exponent, values[i]->exponent);
    s.exponent = std::max(s.exponent, kSmallestExponent);
    auto fits = [&] {
        for (int i = 0; i < count; ++i)
            if (Abs(s.Of(*values[i])) >= kLargestUnits) return false;
        return true;
    };
    // Coarsens the scale until the largest value is below 10^18 units; small values may round
    // away. With 10^17 and 0.001 the exponent goes from -3 up to 0, and 0.001 becomes 0.
    while (!fits())
        ++s.exponent;
    return s;
}

std::optional<Segment> Clip(const Rect& r, int32_t m, Int c) {
    if (r.x0 > r.x1 || r.y0 > r.y1) return std::nullopt; // an empty rectangle
    const Ratio left{r.x0, 1}, right{r.x1, 1};
    if (m == 0) {
        const Int y = -c;
        if (y < r.y0 || y > r.y1) return std::nullopt;
        return Segment{left, {y, 1}, right, {y, 1}};
    }
    // For a falling line the upper output bound is met at the smaller input, so atLow and atHigh
    // swap bounds to stay in input order. With m = 2, c = 10 and both ranges 0 to 20, they are 5
    // and 15.
    const Int am = m < 0 ? -m : m;
    // Where the line meets the lower and the upper output bound.
    const Ratio atLow = m > 0 ? Ratio{c + r.y0, am} : Ratio{-(c + r.y1), am};
    const Ratio atHigh = m > 0 ? Ratio{c + r.y1, am} : Ratio{-(c + r.y0), am};
    const bool fromLeft = !Less(left, atLow);
    const bool toRight = LessEq(right, atHigh);
    const Ratio x0 = fromLeft ? left : atLow;
    const Ratio x1 = toRight ? right : atHigh;
    if (Less(x1, x0)) return std::nullopt;
    // An end on a vertical side gets its output from the line equation, an end on a horizontal
    // side takes that bound itself, so both outputs stay integers. A line touching just a corner
    // gives a segment of one point.
    const Ratio y0 = fromLeft ? Ratio{Int(m) * r.x0 - c, 1} : Ratio{m > 0 ? r.y0 : r.y1, 1};
    const Ratio y1 = toRight ? Ratio{Int(m) * r.x1 - c, 1} : Ratio{m > 0 ? r.y1 : r.y0, 1};
    return Segment{x0, y0, x1, y1};
}

} // namespace planner

// Helpers shared by the plot core's own sources.
#pragma once
#include <cmath>
#include <cstdint>

namespace graphics {

// Rounds to the nearest integer, ties to even, and keeps the low 16 bits.
inline int16_t RoundEven(long double v) {
    if (std::isnan(v)) return 0;
    long double r = std::nearbyintl(v);
    if (r > 2147483647.0L) r = 2147483647.0L;
    if (r < -2147483648.0L) r = -2147483648.0L;
    return int16_t(int32_t(r));
}

// The device point lies outside the clip rectangle.
bool OutsideClip(int32_t x, int32_t y);

} // namespace graphics

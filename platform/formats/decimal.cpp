/*
 * Rounds a value to whole tenths or hundredths, then prints that count with integer arithmetic, so
 * no exponent can appear.
 */
#include "platform/formats/decimal.h"

#include <charconv>
#include <cmath>

namespace platform {

void AppendNumber(std::string& out, double v, int decimals) {
    const int unit = decimals == 1 ? 10 : 100;
    // Rounding first turns -0.04 at one decimal into 0, without a sign.
    AppendUnits(out, std::llround(v * unit), unit);
}

void AppendUnits(std::string& out, long long n, int unit) {
    char buf[32];
    char* end = buf;
    // -25 / 100 is 0, which would lose the sign.
    if (n < 0) {
        *end++ = '-';
        n = -n;
    }
    end = std::to_chars(end, buf + sizeof buf, n / unit).ptr;
    int frac = int(n % unit);
    if (frac != 0) {
        *end++ = '.';
        if (unit == 10) {
            *end++ = char('0' + frac);
        } else {
            *end++ = char('0' + frac / 10);
            // 150 hundredths give 1.5, 105 give 1.05.
            if (frac % 10 != 0) *end++ = char('0' + frac % 10);
        }
    }
    out.append(buf, end);
}

} // namespace platform

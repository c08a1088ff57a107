/*
 * Checks real division and the narrowing to 4 bytes by testing operands and results, and turns a
 * fault into an error stop that carries its code. A fault therefore does not come back to the
 * caller as a value.
 */
#include "platform/runtime/runtime.h"

#include "platform/core/machine.h"

#include <cmath>

namespace platform {

namespace {

[[noreturn]] void RealFault(const char* fault, const char* what, int code) {
    runError("error " + std::to_string(code) + ": " + fault + " (" + what + ")", code);
}

} // namespace

long double realDivide(long double dividend, long double divisor, const char* what) {
    hostCheckpoint();
    // Tested before the zero divisor, so 0/0 stops with 207 while 5/0 stops with 200.
    if (std::isnan(dividend) || std::isnan(divisor) || (divisor == 0 && dividend == 0) ||
        (std::isinf(dividend) && std::isinf(divisor)))
        RealFault("invalid floating point operation", what, kInvalidFloatingPointOperation);
    if (divisor == 0) RealFault("division by zero", what, kDivisionByZero);
    const long double q = dividend / divisor;
    // Only an infinity made from a finite dividend is an overflow; an infinite dividend over a
    // finite non-zero divisor is returned as infinity.
    if (std::isinf(q) && !std::isinf(dividend))
        RealFault("floating point overflow", what, kFloatingPointOverflow);
    return q;
}

float realStore(long double v, const char* what) {
    hostCheckpoint();
    if (std::isnan(v))
        RealFault("invalid floating point operation", what, kInvalidFloatingPointOperation);
    const float f = float(v);
    // A finite long double can still be too large here: 1e39 narrows to infinity and stops with
    // 205.
    if (std::isinf(f)) RealFault("floating point overflow", what, kFloatingPointOverflow);
    return f;
}

} // namespace platform

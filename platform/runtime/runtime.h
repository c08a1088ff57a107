// The language run time: its ways out of a program (the normal stop and the error stop) and its
// real arithmetic.
#pragma once
#include "platform/core/program_exit.h"

namespace platform {

// The run-time error codes of real arithmetic.
inline constexpr int kDivisionByZero = 200;
inline constexpr int kFloatingPointOverflow = 205;
inline constexpr int kInvalidFloatingPointOperation = 207;

// Real arithmetic as the floating-point unit does it, its faults ending the program with the
// error stop ("division by zero", "floating point overflow", "invalid floating point
// operation"), what naming the quantity. Used where a value reached from the answers is divided
// or stored, instead of floating-point traps (the picture library works in the same process).
// The processor spends its time here, so the machine's host check runs here as well (a long
// chart can be stopped).
long double realDivide(long double dividend, long double divisor, const char* what);
// Rounds to a 4-byte real; a value beyond its range is an overflow.
float realStore(long double v, const char* what);

} // namespace platform

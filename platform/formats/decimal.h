// Numbers as the text of SVG paths and PDF content streams write them: short, with no exponent,
// no trailing zeros, and the same text for the same value on every host.
#pragma once
#include <string>

namespace platform {

// v with at most the given decimals (1 or 2) and no trailing zeros ("12", "0.3", "-7.25").
void AppendNumber(std::string& out, double v, int decimals = 1);
// The same of n / unit (unit 1, 10 or 100) for a count already rounded.
void AppendUnits(std::string& out, long long n, int unit);

} // namespace platform

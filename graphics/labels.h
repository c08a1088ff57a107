// Numeric labels of the axes: the text forms of a label value, the engineering exponent taken
// out of the labels into the axis title, and the labelling of a horizontal and a vertical axis.
#pragma once
#include "strings/strings.h"

#include <cstdint>
#include <string>

namespace graphics {

// Declared sizes of the label text and of the title copy that receives the exponent suffix.
inline constexpr uint8_t kLabelCapacity = 41;
inline constexpr uint8_t kTitleCapacity = 132;

// Fixed form: '-' for a negative value, the integer digits, a point (always) and `decimals`
// digits, rounded half away from zero on the decimal expansion of v (16 significant digits at
// most, further digits print as 0), right-justified in `width` columns.
std::string FixedText(double v, int width, int decimals);
// Exponent form: a blank or '-', d.dE+xxx (two significant digits, three exponent digits).
std::string ExponentText(double v);

// The exponent e (a multiple of 3 from the decade of the step) and scale = 10 ** -e.
void EngineeringScale(float step, int16_t& exponent, float& scale);
// Drops leading blanks (a text of blanks keeps its last one), turns "-0.00" into "0.00" and
// drops a trailing point.
void TidyLabel(strings::CountedString& text);

// Decimals of the plain labels of each axis; outside 0..10 the axis uses the exponent forms.
void SetXLabelDecimals(int16_t n);
void SetYLabelDecimals(int16_t n);

// The tidied label text of the position v of an axis. On a logarithmic axis with exponent
// labels the exponent is shortened to two digits; on a linear one the value is v * scale.
void MakeLabelText(double v, bool isLog, bool exponentLabels, int16_t decimals, float scale,
                   strings::CountedString& text);
// Appends the exponent suffix of a horizontal axis (" ( *10**6 )") or a vertical one
// ("  *10**6") to the title copy.
void AppendExponentSuffix(strings::CountedString& title, int16_t exponent, bool horizontal);

// Labels and title of a horizontal axis at height y; side -1 puts them below it, any other
// value above.
void LabelXAxis(float x1, float x2, float y, float labelStep, const strings::CountedString& title,
                int16_t side);
// Labels and title of a vertical axis at x; side 1 puts them right of it, any other value left.
void LabelYAxis(float y1, float y2, float x, float labelStep, const strings::CountedString& title,
                int16_t side);

} // namespace graphics

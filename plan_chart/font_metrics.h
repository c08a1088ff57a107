// How wide a text is in DejaVu Sans (the charts' font, Debian's fonts-dejavu-core), from the
// font's advance widths, so that the layout can place labels without drawing them.
#pragma once
#include <string_view>

namespace plan_chart {

inline constexpr const char* kFontFamily = "DejaVu Sans";

// The advance of text at size (pixels per em); a character outside printable ASCII counts as
// wide as a digit.
double TextWidth(std::string_view text, double size, bool bold);
// The font's ascent and descent at size.
double Ascent(double size);
double Descent(double size);

} // namespace plan_chart

// Grid lines, zero lines and the framing of a chart with axes, labels and titles.
#pragma once
#include "strings/strings.h"

#include <cstdint>

namespace graphics {

// Frames the data rectangle that the world window holds on entry: widens the window for margins,
// draws the bottom and left axes with tics, labels and titles, the chart title at the top, clips
// all later drawing to the data rectangle and adds the grid of gridMode (0 none, 1 at the label
// positions, 2 at the tic positions, 3 the zero lines, any other none).
void DrawAxes(float xLabelStep, float xTicStep, float yLabelStep, float yTicStep, int16_t gridMode,
              const strings::CountedString& title, const strings::CountedString& yTitle,
              const strings::CountedString& xTitle);
// Grid lines at positions from a1 to a2, each running across from b1 to b2, drawn alternately
// forward and backward; horizontalLines chooses lines y = v, else x = v.
void DrawGridLines(double a1, double a2, double b1, double b2, double step, bool isLog,
                   bool horizontalLines, int16_t pen);
// Pens of the lines at vertical positions (horizontal lines) and at horizontal positions.
void SetGridPens(int16_t yGridPen, int16_t xGridPen);

} // namespace graphics

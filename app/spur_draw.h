// Drawing the chart's product lines and their labels.
#pragma once
#include "app/spur_lines.h"

namespace app {

// The line type of the four products +-F_SIG -+F_LO and of the filter boundaries.
int16_t SpecialLineType();
// Widens the four range bounds of the chart parameters in place, for good.
void WidenChartRectangle();
// The end of a drawing step: the plotter build sends what is queued and returns to the text page,
// the screen build ends the plot (key wait, text page).
void EndDrawingStep();

// Notes the chart rectangle as entered for the spur table, widens it and generates the chart's
// lines in drawing order, each handed to draw.
void GenerateSpurLines(const std::function<void(const SpurSegment&)>& draw);
void DrawSpurLines();
void DrawSpurLine(int16_t m, int16_t n, float xStart, float yStart, float xEnd, float yEnd,
                  int16_t placement);

} // namespace app

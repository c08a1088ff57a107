// The product lines of the chart: every F_IF = M x F_SIG - N x F_LO with |M| + |N| up to the
// maximum order, cut to the chart rectangle and labelled with M and N.
#pragma once
#include <cstdint>
#include <functional>

namespace app {

enum LabelPlacement : int16_t {
    AtLeftEntry = 1,  // left edge to bottom edge: six-character label at the left-edge point
    AboveTopExit = 2, // bottom edge to top edge: M over N above the top edge
    BelowTopExit = 3, // left edge to top edge: M over N just below the top-edge point
    AtRightExit = 4,  // every line that reaches the right edge: label at the right-edge point
};

// The chart rectangle (the widened bounds) and the oscillator.
struct SpurWindow {
    float minInput, maxInput, minOutput, maxOutput, lo;
};

struct SpurSegment {
    int16_t m, n;
    float xStart, yStart, xEnd, yEnd;
    int16_t placement;
};

// Calls draw for every line segment of the chart, in drawing order: M from -K to K, N from
// |M| - K to K - |M|, and for each pair the passed edge pairs in their fixed order. With
// candidatesOnly the N of each M are limited to those whose line can come near the rectangle;
// the segments are the same either way.
void ForEachSpurSegment(const SpurWindow& w, int16_t maxOrder, bool candidatesOnly,
                        const std::function<void(const SpurSegment&)>& draw);

// The range of N (inclusive) worth testing for one M; empty when first > last.
struct NRange {
    int32_t first, last;
};
NRange CandidateN(const SpurWindow& w, int32_t m, int32_t maxOrder);

// The line type of the four products +-F_SIG -+F_LO and of the filter boundaries.
int16_t SpecialLineType();
// Widens the four range bounds of the chart parameters in place, for good.
void WidenChartRectangle();
// The end of a drawing step: the plotter build sends what is queued and returns to the text page,
// the screen build ends the plot (key wait, text page).
void EndDrawingStep();

// Widens the chart rectangle and generates the chart's lines in drawing order, each handed to
// draw (if any) and noted for the spur table.
void GenerateSpurLines(const std::function<void(const SpurSegment&)>& draw);
void DrawSpurLines();
void DrawSpurLine(int16_t m, int16_t n, float xStart, float yStart, float xEnd, float yEnd,
                  int16_t placement);

} // namespace app

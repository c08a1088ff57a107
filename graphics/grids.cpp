// Grid lines, zero lines and the chart frame.
#include "graphics/grids.h"

#include "graphics/axes.h"
#include "graphics/graphics.h"
#include "graphics/labels.h"

#include <cmath>

namespace graphics {

namespace {

// Grid and zero lines change pens on plotters and on the 16-colour screen; the two-colour
// screens tell them apart by line type only.
bool GridChangesPen() {
    return !state.screenDevice || state.egaMode;
}

// The zero lines x = 0 and y = 0 across the data rectangle.
void DrawZeroLines(float x1, float x2, float y1, float y2) {
    int16_t savedLineType = state.lineType;
    SetLineType(state.screenDevice && !state.egaMode ? 1 : 0);
    // A logarithmic axis has no zero, so its zero line is left out. On a linear axis whose range
    // excludes zero, the clip rectangle set by DrawAxes is what hides the line.
    if (!state.logX) {
        MoveTo(0, y1);
        if (GridChangesPen()) SelectPen(state.xGridPen, 0);
        DrawTo(0, y2);
    }
    if (state.screenDevice) SetLineType(2);
    if (!state.logY) {
        MoveTo(x1, 0);
        if (GridChangesPen()) SelectPen(state.yGridPen, 0);
        DrawTo(x2, 0);
    }
    SetLineType(savedLineType);
}

} // namespace

void DrawAxes(float xLabelStep, float xTicStep, float yLabelStep, float yTicStep, int16_t gridMode,
              const strings::CountedString& title, const strings::CountedString& yTitle,
              const strings::CountedString& xTitle) {
    int16_t savedPen = state.currentPen;
    int16_t savedVelocity = state.currentVelocity;
    SelectPen(state.axisPen, 0);
    // The data rectangle must be copied before AddAxisMargins widens the world window; axes, grid
    // and clipping all use these copies.
    float x1 = state.worldXMin, x2 = state.worldXMax;
    float y1 = state.worldYMin, y2 = state.worldYMax;
    AddAxisMargins();
    if (state.plotAborted) return;
    DrawXAxis(x1, x2, y1, xTicStep);
    LabelXAxis(x1, x2, y1, xLabelStep, xTitle, -1);
    DrawYAxis(y1, y2, x1, yTicStep);
    LabelYAxis(y1, y2, x1, yLabelStep, yTitle, -1);
    float titleX = AxisMiddle(x1, x2, state.logX);
    // worldYMax is now the widened top, so the title stands in the margin above the data.
    DrawLabel(title, titleX, state.worldYMax, 1, 6);
    // Clipping comes only after the labels and titles, which lie outside the data rectangle and
    // would be cut off.
    SetClipWindow(x1, x2, y1, y2);
    if (state.plotAborted) return;
    // DrawGridLines walks upward from its first position, so a reversed axis must be put in
    // ascending order.
    OrderPair(x1, x2);
    OrderPair(y1, y2);
    switch (gridMode) {
    case 1:
        DrawGridLines(x1, x2, y1, y2, xLabelStep, state.logX, false, state.xGridPen);
        DrawGridLines(y1, y2, x1, x2, yLabelStep, state.logY, true, state.yGridPen);
        break;
    case 2:
        DrawGridLines(x1, x2, y1, y2, xTicStep, state.logX, false, state.xGridPen);
        DrawGridLines(y1, y2, x1, x2, yTicStep, state.logY, true, state.yGridPen);
        break;
    case 3:
        DrawZeroLines(x1, x2, y1, y2);
        break;
    default:
        break;
    }
    if (savedPen != 0) SelectPen(savedPen, savedVelocity);
}

void DrawGridLines(double a1, double a2, double b1, double b2, double step, bool isLog,
                   bool horizontalLines, int16_t pen) {
    // The pen is selected once, at the first line actually drawn, so a grid without lines causes
    // no pen change.
    bool penPending = GridChangesPen();
    bool forward = true;
    int16_t savedLineType = state.lineType;
    SetLineType(!state.screenDevice ? 0 : horizontalLines ? 2 : 1);
    step = std::fabs(step);
    // A zero step would never advance.
    if (step == 0) {
        SetLineType(savedLineType);
        return;
    }
    AxisWalk walk = StartWalk(a1, step, isLog, true);
    // The end is moved up by one percent so that rounding in the summed positions does not lose
    // the last line: 100 becomes 101, and -100 becomes about -99.01.
    a2 = double(a2 >= 0 ? a2 * (long double)1.01 : a2 / (long double)1.01);
    // Maps a position along the walked axis and one across it to x and y, so one loop serves both
    // line directions.
    auto point = [&](double v, double across, auto draw) {
        if (horizontalLines)
            draw(float(across), float(v));
        else
            draw(float(v), float(across));
    };
    if (WalkReachesEnd(walk, a2))
        for (; walk.position <= a2; AdvanceWalk(walk), forward = !forward) {
            // A line at a1 would cover the axis itself. A logarithmic walk may also begin lower,
            // at 10 for an a1 of 20.
            if (!(walk.position > a1)) continue;
            // Alternating directions lets each line start on the side where the previous one
            // ended, which keeps pen-up travel short.
            point(walk.position, forward ? b1 : b2, MoveTo);
            if (penPending) {
                SelectPen(pen, 0);
                penPending = false;
            }
            point(walk.position, forward ? b2 : b1, DrawTo);
        }
    SetLineType(savedLineType);
}

void SetGridPens(int16_t yGridPen, int16_t xGridPen) {
    // Only stored here; the pens take effect when a grid or zero line is next drawn.
    state.yGridPen = yGridPen;
    state.xGridPen = xGridPen;
}

} // namespace graphics

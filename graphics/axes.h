// Axis margins, axis lines with tic marks, and the walk of tic positions along a linear or a
// logarithmic axis that the tic marks, the labels and the grid lines share.
#pragma once
#include <cstdint>

namespace graphics {

// Widens the world window around the data rectangle for labels and titles, then recomputes the
// scales. The clip rectangle stays as it was.
void AddAxisMargins();
// Horizontal axis at height y from x1 to x2 with vertical tic marks every ticStep.
void DrawXAxis(float x1, float x2, float y, float ticStep);
// Vertical axis at x from y1 to y2 with horizontal tic marks every ticStep.
void DrawYAxis(float y1, float y2, float x, float ticStep);
// Axis from a to b at c across, tics every d (decades, or fractions of one, on a log axis).
void DrawAxisLine(double a, double b, double c, double d, bool isLog, bool horizontal);
// One tic mark crossing a horizontal axis (a vertical stroke) or a vertical axis at (x, y).
void DrawXTic(float x, float y);
void DrawYTic(float x, float y);
// The largest power of ten not greater than x. A non-positive x aborts the plot; the value
// returned then is +infinity, so that a walk starting there has no positions.
double DecadeBelow(double x);
// The middle of an axis from a to b: the geometric mean on a logarithmic axis.
float AxisMiddle(float a, float b, bool isLog);
// Exchanges a and b when a is greater than b.
void OrderPair(float& a, float& b);

// The successive positions of tics, labels or grid lines along one axis: a, a + d, a + 2d, ...
// on a linear axis; on a logarithmic one decade stepping from DecadeBelow(a), renormalised at
// each decade limit.
struct AxisWalk {
    bool isLog = false;
    // Labels and grids: when a renormalisation lands on the position just visited (a power of
    // ten reached exactly), step on once more so that it is visited only once.
    bool skipRepeat = false;
    double position = 0;
    double step = 0;
    double limit = 0;     // decade limit, logarithmic axis
    double increment = 0; // logarithmic axis
};

AxisWalk StartWalk(double a, double step, bool isLog, bool skipRepeat);
// The next position. A walk whose step no longer changes its 8-byte position is ended: its
// position becomes +infinity, past every end. So is a logarithmic walk entering a decade in which
// the step would stop changing the position before the decade's limit.
void AdvanceWalk(AxisWalk& walk);

// Whether the walk, started as given, can reach `end`: false when its step, added where the
// position is coarsest (the end of the largest magnitude, or the limit of the first decade),
// no longer changes the 8-byte position, so that the walk would stop short of its end. Such a
// walk is not drawn; any other is walked to its end, however many positions that takes.
bool WalkReachesEnd(const AxisWalk& walk, double end);
// About how many steps a linear walk from a to b takes (0 when it cannot be told), for the
// progress shown at the host.
uint64_t WalkSteps(double a, double b, double step);

} // namespace graphics

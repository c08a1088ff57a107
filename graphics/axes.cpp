// Axis margins, axis lines and tic marks.
#include "graphics/axes.h"

#include "graphics/graphics.h"
#include "platform/core/machine.h"
#include "platform/core/progress.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace graphics {

namespace {

// A 4-byte real power, as the margins use it.
float Power(float base, float exponent) {
    return float(std::pow((long double)base, (long double)exponent));
}

// The increment of decade stepping within the decade of D: (10 ** n - 1) * D for a step of one
// decade or more (n its whole part), else the fraction 10 * D * step of the decade.
double DecadeIncrement(double decade, double step) {
    if (step >= 1) return double(((long double)std::pow(10.0, std::trunc(step)) - 1) * decade);
    return double(10.0L * decade * step);
}

// Adds a step to an 8-byte position: the sum is formed in extended precision, then stored.
void AddStep(double& position, double step) {
    position = double((long double)position + step);
}

// Whether adding the step at `coarsest` still changes the 8-byte position there.
bool StepMoves(double coarsest, double step) {
    double moved = coarsest;
    AddStep(moved, step);
    return moved != coarsest;
}

// A walk that can go no further: its position lies past every end.
void EndWalk(AxisWalk& walk) {
    walk.position = std::numeric_limits<double>::infinity();
}

// Renormalises a position that passed its decade limit; true when it did. A decade in which the
// increment would stop moving the position before the limit ends the walk.
bool Renormalise(AxisWalk& walk) {
    if (!(walk.position > walk.limit)) return false;
    double decade = DecadeBelow(walk.position);
    walk.position = decade;
    walk.limit = 10 * decade;
    walk.increment = DecadeIncrement(decade, walk.step);
    if (!StepMoves(walk.limit, walk.increment)) EndWalk(walk);
    return true;
}

// Widens one axis of the window so that the data keep `share` of it: on a linear axis `low`
// and `high` of the widened span go below and above the data; on a logarithmic one the data end
// 0.94 of the widened decades above the new minimum.
void WidenAxis(float& min, float& max, float span, bool isLog, double share, double low,
               double high) {
    if (isLog) {
        float decades = float(span / (long double)share);
        float t = Power(10, decades);
        min = float(max / (long double)Power(t, 0.94f));
        max = float((long double)t * min);
    } else {
        long double s = span / (long double)share;
        min = float(min - low * s);
        max = float(max + high * s);
    }
}

// A solid stroke through the device point of (x, y), reaching (halfX, halfY) to either side.
void DrawTic(float x, float y, int16_t halfX, int16_t halfY) {
    int16_t dx = WorldToDevice(x, state.worldXMin, state.xScale, state.logX);
    int16_t dy = WorldToDevice(y, state.worldYMin, state.yScale, state.logY);
    int16_t savedLineType = state.lineType;
    SetLineType(0);
    DeviceMoveTo(int16_t(dx - halfX), int16_t(dy - halfY));
    DeviceDrawTo(int16_t(dx + halfX), int16_t(dy + halfY));
    SetLineType(savedLineType);
}

} // namespace

void AddAxisMargins() {
    WidenAxis(state.worldXMin, state.worldXMax, state.xSpan, state.logX, 0.8, 0.14, 0.05);
    WidenAxis(state.worldYMin, state.worldYMax, state.ySpan, state.logY, 0.85, 0.10, 0.05);
    ComputeScales();
}

void DrawXAxis(float x1, float x2, float y, float ticStep) {
    DrawAxisLine(x1, x2, y, ticStep, state.logX, true);
}

void DrawYAxis(float y1, float y2, float x, float ticStep) {
    DrawAxisLine(y1, y2, x, ticStep, state.logY, false);
}

void DrawAxisLine(double a, double b, double c, double d, bool isLog, bool horizontal) {
    int16_t savedLineType = state.lineType;
    SetLineType(0);
    if (a > b) std::swap(a, b);
    auto tic = [&](double v) {
        if (horizontal)
            DrawXTic(float(v), float(c));
        else
            DrawYTic(float(c), float(v));
    };
    if (horizontal) {
        MoveTo(float(a), float(c));
        DrawTo(float(b), float(c));
    } else {
        MoveTo(float(c), float(a));
        DrawTo(float(c), float(b));
    }
    d = std::fabs(d);
    if (d > 0) {
        const char* what = horizontal ? "tics of the horizontal axis" : "tics of the vertical axis";
        const uint64_t total = isLog ? 0 : WalkSteps(a, b, d);
        uint64_t done = 0;
        AxisWalk walk = StartWalk(a, d, isLog, false);
        if (WalkReachesEnd(walk, b))
            for (; walk.position <= b; AdvanceWalk(walk)) {
                platform::noteProgress(what, ++done, total);
                if (!isLog || walk.position > a) tic(walk.position);
            }
        platform::endProgress(what);
    }
    tic(b);
    SetLineType(savedLineType);
}

void DrawXTic(float x, float y) {
    DrawTic(x, y, 0, state.xTicLength);
}

void DrawYTic(float x, float y) {
    DrawTic(x, y, state.yTicLength, 0);
}

double DecadeBelow(double x) {
    if (!(x > 0)) {
        SafeLog10(float(x)); // aborts the plot (the message is drawn once)
        return std::numeric_limits<double>::infinity();
    }
    double g = std::log10(x);
    if (g < 0) g -= 1;
    g = std::trunc(g);
    double r = std::pow(10.0, g);
    if (std::fabs(10.0L * r - x) < x * (long double)1.0e-9) r = double(10.0L * r);
    return r;
}

float AxisMiddle(float a, float b, bool isLog) {
    return isLog ? float(std::sqrt((long double)a * b)) : float(((long double)b - a) / 2 + a);
}

void OrderPair(float& a, float& b) {
    if (a > b) std::swap(a, b);
}

AxisWalk StartWalk(double a, double step, bool isLog, bool skipRepeat) {
    AxisWalk walk;
    walk.isLog = isLog;
    walk.skipRepeat = skipRepeat;
    walk.step = step;
    if (isLog) {
        double decade = DecadeBelow(a);
        walk.position = decade;
        walk.limit = 10 * decade;
        walk.increment = DecadeIncrement(decade, step);
    } else {
        walk.position = a;
    }
    return walk;
}

void AdvanceWalk(AxisWalk& walk) {
    // A walk of millions of tics or labels: a stop asked for is taken on the way.
    platform::hostCheckpoint();
    const double previous = walk.position;
    if (!walk.isLog) {
        AddStep(walk.position, walk.step);
    } else {
        AddStep(walk.position, walk.increment);
        // A power of ten reached exactly comes again from the renormalisation: not a stall.
        if (Renormalise(walk)) {
            if (walk.skipRepeat && std::fabs(((long double)walk.position - previous) /
                                             walk.position) < (long double)0.001)
                AddStep(walk.position, walk.increment);
            return;
        }
    }
    if (walk.position == previous) EndWalk(walk);
}

uint64_t WalkSteps(double a, double b, double step) {
    const long double n = ((long double)b - a) / step + 1;
    return n > 0 && n < 1e19L ? uint64_t(n) : 0;
}

bool WalkReachesEnd(const AxisWalk& walk, double end) {
    if (walk.isLog) return StepMoves(std::min(walk.limit, end), walk.increment);
    return StepMoves(std::max(std::fabs(walk.position), std::fabs(end)), walk.step);
}

} // namespace graphics

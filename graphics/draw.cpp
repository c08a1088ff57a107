// Moves and draws with the line-equation clipper, pens and line types.
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "graphics/internal.h"
#include "hpplot/hpplot.h"
#include "prtdumps/ega.h"

#include <utility>

namespace graphics {

// Points on the boundary count as inside, so a line along the clip edge is drawn. Device y grows
// upward here: clipBottom is the lower limit and clipTop the upper one.
bool OutsideClip(int32_t x, int32_t y) {
    const GraphicsState& s = state;
    return x < s.clipLeft || x > s.clipRight || y < s.clipBottom || y > s.clipTop;
}

namespace {

// EGA pixels take their colour from state.screenColour, which SelectPen sets; the other screens
// are given coordinates only.
void SetScreenPixel(int16_t x, int16_t y) {
    if (state.egaMode)
        prtdumps::EgaPutPixel(x, y, state.screenColour);
    else
        crt::PutPixel(x, y);
}

// The visible part of a clipped segment, from P1 to P2.
void DrawClipped(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // ScreenLineTo starts at the current position, so that must first become the visible start.
    // DeviceDrawTo afterwards replaces it with the end the caller asked for.
    state.curX = int16_t(x1);
    state.curY = int16_t(y1);
    if (IsPlotter(state.device)) {
        PlotterPenUpTo(int16_t(x1), int16_t(y1));
        PlotterPenDownTo(int16_t(x2), int16_t(y2));
    } else {
        SetScreenPixel(int16_t(x1), int16_t(y1));
        ScreenLineTo(int16_t(x2), int16_t(y2));
    }
}

// The line through P1 and P2 as f(x, y) = x DY - y DX + C, zero on the line. The products are
// taken in 64 bits so that no pair of 16-bit points can overflow them.
struct LineEquation {
    int64_t dx, dy, c;
    // For (-50, 0) to (50, 100), dx and dy are -100 and c is -5000, so YAt(0) gives -5000 / -100 =
    // 50, the height at which the line meets x = 0.
    void From(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
        dx = x1 - x2;
        dy = y1 - y2;
        c = x1 * y2 - y1 * x2;
    }
    int64_t At(int64_t x, int64_t y) const { return x * dy - y * dx + c; }
    int32_t YAt(int64_t x) const { return RoundEven((long double)(x * dy + c) / dx); }
    int32_t XAt(int64_t y) const { return RoundEven((long double)(y * dx - c) / dy); }
};

// Zero counts as positive, so a line passing exactly through a corner still gives a definite
// answer for both edges that meet there.
bool Crosses(int64_t a, int64_t b) {
    return (a < 0) != (b < 0);
}

// Clips the segment from the current position to (x2, y2) and draws what is visible.
void ClipSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    const int32_t L = state.clipLeft, R = state.clipRight, B = state.clipBottom, T = state.clipTop;
    // Both ends beyond the same edge means nothing is visible. This also removes segments that
    // stop short of the rectangle although their extended line would cross it, a case the corner
    // test below cannot detect.
    if ((x1 < L && x2 < L) || (x1 > R && x2 > R) || (y1 < B && y2 < B) || (y1 > T && y2 > T))
        return;
    // From here on y1 <= y2, so only P2 can need cutting at the top and only P1 at the bottom. The
    // x order stays open, which is why the left and right edges test both ends.
    if (y2 < y1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    // Horizontal and vertical segments are finished here, so the equation below starts with dx and
    // dy both nonzero and its divisions are defined.
    if (y1 == y2) {
        if (x1 > x2) std::swap(x1, x2);
        if (x1 < L) x1 = L;
        if (x2 > R) x2 = R;
        DrawClipped(x1, y1, x2, y2);
        return;
    }
    if (x1 == x2) {
        if (y1 < B) y1 = B;
        if (y2 > T) y2 = T;
        DrawClipped(x1, y1, x2, y2);
        return;
    }
    LineEquation e;
    e.From(x1, y1, x2, y2);
    // The signs at the four corners show which edges the extended line crosses. They are taken
    // once from the uncut segment and are not refreshed when an end moves.
    const int64_t fLB = e.At(L, B), fLT = e.At(L, T), fRT = e.At(R, T), fRB = e.At(R, B);
    int crossings = 0;
    if (Crosses(fLB, fLT)) {
        ++crossings;
        if (x1 < L) {
            y1 = e.YAt(L);
            x1 = L;
            // The cut end was rounded to a whole device unit, so the equation is rebuilt and later
            // cuts follow the segment as it now stands.
            e.From(x1, y1, x2, y2);
        }
        if (x2 < L) {
            y2 = e.YAt(L);
            x2 = L;
            e.From(x1, y1, x2, y2);
        }
    }
    if (Crosses(fLT, fRT)) {
        ++crossings;
        if (y2 > T) {
            x2 = e.XAt(T);
            y2 = T;
            e.From(x1, y1, x2, y2);
        }
    }
    if (Crosses(fRT, fRB)) {
        ++crossings;
        if (x1 > R) {
            y1 = e.YAt(R);
            x1 = R;
            e.From(x1, y1, x2, y2);
        }
        if (x2 > R) {
            y2 = e.YAt(R);
            x2 = R;
            e.From(x1, y1, x2, y2);
        }
    }
    if (Crosses(fRB, fLB)) {
        ++crossings;
        if (y1 < B) {
            x1 = e.XAt(B);
            y1 = B;
            e.From(x1, y1, x2, y2);
        }
    }
    // With all four corners on one side, the line passes the rectangle by, for example diagonally
    // outside a corner.
    if (crossings == 0) return;
    DrawClipped(x1, y1, x2, y2);
}

// Turns a fraction of an axis span into device units: 0.1 of a span of 50 at scale 8 is 40.
int16_t RelativeStep(float fraction, float span, float scale) {
    return RoundEven((long double)fraction * span * scale);
}

} // namespace

void MoveTo(float x, float y) {
    int16_t dx = WorldToDevice(x, state.worldXMin, state.xScale, state.logX);
    int16_t dy = WorldToDevice(y, state.worldYMin, state.yScale, state.logY);
    DeviceMoveTo(dx, dy);
    // The zero-length draw makes a plotter put its pen down at the point. Outside the clip
    // rectangle it sends nothing.
    if (IsPlotter(state.device)) DeviceDrawTo(state.curX, state.curY);
}

void DrawTo(float x, float y) {
    int16_t dx = WorldToDevice(x, state.worldXMin, state.xScale, state.logX);
    int16_t dy = WorldToDevice(y, state.worldYMin, state.yScale, state.logY);
    DeviceDrawTo(dx, dy);
}

void MoveRelative(float fx, float fy) {
    // The step is added to the current device position, already a whole number, so rounding can
    // accumulate over a chain of relative moves.
    DeviceMoveTo(int16_t(state.curX + RelativeStep(fx, state.xSpan, state.xScale)),
                 int16_t(state.curY + RelativeStep(fy, state.ySpan, state.yScale)));
}

void DrawRelative(float fx, float fy) {
    DeviceDrawTo(int16_t(state.curX + RelativeStep(fx, state.xSpan, state.xScale)),
                 int16_t(state.curY + RelativeStep(fy, state.ySpan, state.yScale)));
}

void SetClipWindow(float x1, float x2, float y1, float y2) {
    GraphicsState& s = state;
    // The request is first limited to the world window. The conversions below use the current
    // scales, so these must be computed beforehand.
    if (x1 < s.worldXMin) x1 = s.worldXMin;
    if (x2 > s.worldXMax) x2 = s.worldXMax;
    if (y1 < s.worldYMin) y1 = s.worldYMin;
    if (y2 > s.worldYMax) y2 = s.worldYMax;
    s.clipLeft = WorldToDevice(x1, s.worldXMin, s.xScale, s.logX);
    s.clipRight = WorldToDevice(x2, s.worldXMin, s.xScale, s.logX);
    s.clipBottom = WorldToDevice(y1, s.worldYMin, s.yScale, s.logY);
    s.clipTop = WorldToDevice(y2, s.worldYMin, s.yScale, s.logY);
    // Plotters and the EGA screen get no driver clip and depend on OutsideClip and ClipSegment
    // alone.
    if (!IsPlotter(s.device) && !s.egaMode)
        crt::SetDriverClip(s.clipLeft, s.clipRight, s.clipBottom, s.clipTop);
    s.clipWorldXMin = x1;
    s.clipWorldXMax = x2;
    s.clipWorldYMin = y1;
    s.clipWorldYMax = y2;
}

void DeviceMoveTo(int16_t x, int16_t y) {
    GraphicsState& s = state;
    if (s.plotAborted) return;
    // The position is recorded even when it lies outside, so that a following draw can enter the
    // rectangle from there.
    s.curX = x;
    s.curY = y;
    s.lastOutside = OutsideClip(x, y);
    if (s.lastOutside) return;
    if (IsPlotter(s.device))
        PlotterPenUpTo(x, y);
    else
        SetScreenPixel(x, y);
}

void DeviceDrawTo(int16_t x, int16_t y) {
    GraphicsState& s = state;
    if (s.plotAborted) return;
    bool outside = OutsideClip(x, y);
    // The rectangle is convex, so a segment with both ends inside needs no clipping.
    if (outside || s.lastOutside) {
        ClipSegment(s.curX, s.curY, x, y);
        s.curX = x;
        s.curY = y;
        // ClipSegment may have drawn the segment from its far end. This lifts the pen and brings
        // it to the requested end, where the next draw starts.
        if (IsPlotter(s.device) && !outside) PlotterPenUpTo(x, y);
    } else if (IsPlotter(s.device)) {
        PlotterPenDownTo(x, y);
    } else {
        ScreenLineTo(x, y);
    }
    s.lastOutside = outside;
}

void PlotterPenUpTo(int16_t x, int16_t y) {
    hpplot::SendPenUpMove(state.device, x, y);
}

void PlotterPenDownTo(int16_t x, int16_t y) {
    hpplot::SendPenDownMove(state.device, x, y);
    state.curX = x;
    state.curY = y;
}

void ScreenLineTo(int16_t x, int16_t y) {
    GraphicsState& s = state;
    // The direct horizontal and vertical routines serve only solid lines without XOR on non-EGA
    // screens; everything else is stepped pixel by pixel.
    if (!s.xorMode && s.lineType == 0 && !s.egaMode) {
        if (x == s.curX) {
            crt::VerticalLine(x, s.curY, y);
            s.curY = y;
            return;
        }
        if (y == s.curY) {
            crt::HorizontalLine(x, y, s.curX);
            s.curX = x;
            return;
        }
    }
    crt::PutPixel(s.curX, s.curY);
    // The index adds 1 for leftward, 2 for downward and 4 for steep. From (10, 10) to (7, 20) it
    // is 1 + 4 = 5, with dx = 10 and dy = 3 after the swap, and the error starts at -5.
    int16_t dx = int16_t(x - s.curX), dy = int16_t(y - s.curY);
    int index = 0;
    if (dx < 0) {
        dx = int16_t(-dx);
        index += 1;
    }
    if (dy < 0) {
        dy = int16_t(-dy);
        index += 2;
    }
    if (dy > dx) {
        std::swap(dx, dy);
        index += 4;
    }
    const OctantStep& step = GraphicsState::octantSteps[index];
    int16_t error = int16_t(-(dx / 2));
    if (s.egaMode)
        prtdumps::EgaStepLine(s.lineType, s.curX, s.curY, dx, dy, error, step.axialX, step.axialY,
                              step.diagonalX, step.diagonalY, s.screenColour);
    else
        crt::StepLine(s.lineType, s.curX, s.curY, dx, dy, error, step.axialX, step.axialY,
                      step.diagonalX, step.diagonalY);
    s.curX = x;
    s.curY = y;
}

void SelectPen(int16_t pen, int16_t velocity) {
    GraphicsState& s = state;
    // These values are set for every device, but on a plotter currentPen is replaced below.
    s.screenColour = int16_t(16 - pen);
    s.currentPen = int16_t(16 - pen);
    if (!IsPlotter(s.device)) return;
    // A plotter that was never opened has no pen count yet: its pen numbers are taken as given.
    if (pen == 0)
        s.currentPen = 0;
    else if (s.penCount > 0)
        s.currentPen = int16_t((pen - 1) % s.penCount + 1);
    else
        s.currentPen = pen;
    hpplot::SendPenSelect(s.device, s.currentPen);
    s.currentVelocity = hpplot::SendVelocity(s.device, velocity);
}

void SetLineType(int16_t t) {
    // ScreenLineTo reads the stored type at each line, while a plotter has to be told at once.
    state.lineType = t;
    if (IsPlotter(state.device)) hpplot::SendLineType(state.device, t);
}

void PenUp() {
    if (IsPlotter(state.device)) hpplot::SendPenLift(state.device);
}

void SetXorMode(bool on) {
    state.xorMode = on;
}

void SetEraseMode(bool on) {
    state.eraseMode = on;
}

} // namespace graphics

// World window, scales and the world-to-device transforms with the logarithmic abort.
#include "graphics/graphics.h"
#include "graphics/internal.h"
#include "platform/runtime/runtime.h"

#include <cmath>

namespace graphics {

namespace {

// max / min of a logarithmic window; a zero minimum counts as non-positive data.
float WindowRatio(float max, float min) {
    if (min == 0) return 0;
    return float((long double)max / min);
}

} // namespace

void SetWorldWindow(float xMin, float xMax, float yMin, float yMax) {
    state.worldXMin = xMin;
    state.worldXMax = xMax;
    state.worldYMin = yMin;
    state.worldYMax = yMax;
    ComputeScales();
    SetClipWindow(xMin, xMax, yMin, yMax);
}

void GetWorldWindow(float& xMin, float& xMax, float& yMin, float& yMax) {
    xMin = state.worldXMin;
    xMax = state.worldXMax;
    yMin = state.worldYMin;
    yMax = state.worldYMax;
}

void ComputeScales() {
    GraphicsState& s = state;
    s.xSpan = s.logX ? SafeLog10(WindowRatio(s.worldXMax, s.worldXMin))
                     : platform::realStore((long double)s.worldXMax - s.worldXMin,
                                           "horizontal span of the world window");
    s.ySpan = s.logY ? SafeLog10(WindowRatio(s.worldYMax, s.worldYMin))
                     : platform::realStore((long double)s.worldYMax - s.worldYMin,
                                           "vertical span of the world window");
    // A window of no width or height has no scale: the run time stops on the division.
    s.xScale = platform::realStore(
        platform::realDivide(s.deviceXMax, s.xSpan, "horizontal scale of the world window"),
        "horizontal scale of the world window");
    s.yScale = platform::realStore(
        platform::realDivide(s.deviceYMax, s.ySpan, "vertical scale of the world window"),
        "vertical scale of the world window");
    s.xTicLength = RoundEven((long double)s.deviceYMax * 0.0075);
    s.yTicLength = RoundEven((long double)s.deviceXMax * 0.0075 / s.aspectRatio);
}

int16_t WorldToDevice(const float& value, const float& axisMin, const float& axisScale,
                      bool isLog) {
    long double t;
    if (isLog) {
        float q = axisMin == 0 ? 0.0f : float((long double)value / axisMin);
        float decades = SafeLog10(q);
        t = (long double)axisScale * decades;
    } else {
        t = ((long double)value - axisMin) * axisScale;
    }
    return RoundToDevice(float(t));
}

int16_t RoundToDevice(float t) {
    if (std::fabs(t) > 30000.0) return t > 0 ? state.deviceLimit : int16_t(-state.deviceLimit);
    return RoundEven(t);
}

float SafeLog10(float v) {
    if (v > 0) return float(std::log10((long double)v));
    // The value is not drawn with: all line output of the plot stops below. 1 keeps the spans
    // of the window that the abort sets up.
    if (state.plotAborted) return 1.0f;
    state.logX = true;
    state.logY = true;
    SetWorldWindow(1, 10, 1, 10);
    DrawLabel(
        strings::CountedString(60, "*** Zero or negative data encountered. Plot aborted. ***"),
        3.16f, 3.16f, 1, 5);
    state.plotAborted = true;
    return 1.0f;
}

float DeviceToWorld(float d, float axisMin, float axisScale, bool isLog) {
    if (isLog) {
        float e = float((long double)d / axisScale);
        return float(axisMin * std::pow(10.0L, (long double)e));
    }
    return float((long double)d / axisScale + axisMin);
}

} // namespace graphics

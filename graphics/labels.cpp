// Numeric labels: text forms, engineering exponent, tidying, and the labelling of an axis.
#include "graphics/labels.h"

#include "graphics/axes.h"
#include "graphics/graphics.h"
#include "platform/core/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace graphics {

namespace {

using strings::CountedString;

// The exact decimal expansion of |v| (v finite and not 0): its significant digits, the first one
// not 0, and the power of ten of the first digit.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal Expand(double v) {
    // A double has at most 767 significant decimal digits; this prints them all exactly. A value
    // of m / 2^k (m odd, below 2^53) has at most 16 + k of them, so that many are printed, and
    // no more, when that is fewer (printf then rounds nothing away).
    char buffer[800];
    int precision = 780;
    int binaryExponent = 0;
    const double fraction = std::frexp(std::fabs(v), &binaryExponent);
    if (fraction != 0) {
        auto mantissa = uint64_t(std::ldexp(fraction, 53));
        int k = 53 - binaryExponent; // |v| = mantissa / 2^k
        while (k > 0 && (mantissa & 1) == 0)
            mantissa >>= 1, --k;
        if (k >= 0) precision = std::min(precision, 20 + k);
    }
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, std::fabs(v));
    Decimal d;
    std::string_view text(buffer);
    std::size_t e = text.find('e');
    d.digits.push_back(text[0]);
    d.digits.append(text.substr(2, e - 2));
    d.exponent = std::atoi(buffer + e + 1);
    return d;
}

// The digits of |v| / 10 ** place, rounded half away from zero to a whole number, without
// leading zeros ("0" for a value that rounds to nothing). Digits below the 16th significant one
// take no part: the rounding is made there and the places between print as 0.
std::string RoundedDigits(const Decimal& d, int place) {
    int kept = d.exponent - std::max(place, d.exponent - 15) + 1; // digits kept from the front
    std::string out;
    if (kept >= 0) {
        out = d.digits.substr(0, std::size_t(kept));
        if (std::size_t(kept) < d.digits.size() && d.digits[std::size_t(kept)] >= '5') {
            int i = kept - 1;
            for (; i >= 0 && out[std::size_t(i)] == '9'; --i)
                out[std::size_t(i)] = '0';
            if (i >= 0)
                ++out[std::size_t(i)];
            else
                out.insert(out.begin(), '1');
        }
        if (d.exponent - 15 > place) out.append(std::size_t(d.exponent - 15 - place), '0');
    }
    std::size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? "0" : out.substr(first);
}

void DeleteFirst(CountedString& text, uint16_t count) {
    strings::StrDelete(text, 1, count);
}

} // namespace

std::string FixedText(double v, int width, int decimals) {
    decimals = std::max(decimals, 0);
    std::string digits = "0";
    if (!std::isfinite(v))
        digits = std::isnan(v) ? "NAN" : "INF";
    else if (v != 0)
        digits = RoundedDigits(Expand(v), -decimals);
    std::string text = std::signbit(v) && v != 0 ? "-" : "";
    if (digits.size() <= std::size_t(decimals) && std::isfinite(v))
        digits.insert(0, std::size_t(decimals) + 1 - digits.size(), '0');
    if (std::isfinite(v)) {
        text += digits.substr(0, digits.size() - std::size_t(decimals));
        text += '.';
        text += digits.substr(digits.size() - std::size_t(decimals));
    } else {
        text += digits;
    }
    if (text.size() < std::size_t(width)) text.insert(0, std::size_t(width) - text.size(), ' ');
    return text;
}

std::string ExponentText(double v) {
    std::string mantissa = "00";
    int exponent = 0;
    if (std::isfinite(v) && v != 0) {
        Decimal d = Expand(v);
        exponent = d.exponent;
        mantissa = RoundedDigits(d, d.exponent - 1);
        if (mantissa.size() > 2) { // 9.95 became 10.0
            mantissa.resize(2);
            ++exponent;
        }
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    std::string text(1, v < 0 ? '-' : ' ');
    text += mantissa[0];
    text += '.';
    text += mantissa[1];
    return text + tail;
}

void EngineeringScale(float step, int16_t& exponent, float& scale) {
    int16_t k = 0;
    if (step != 0) {
        float magnitude = float(std::fabs(step * (long double)1.00001));
        // A step whose magnitude overflows the 4-byte real has no decade; keep k in range.
        k = int16_t(std::clamp(std::trunc(SafeLog10(magnitude)), -99.0f, 99.0f));
    }
    int16_t e = int16_t(k / 3 * 3);
    if (k < 0 && e != k) e = int16_t(e - 3);
    exponent = e;
    if (e > 0)
        scale = float(1 / (1.0L * std::pow(10.0f, e)));
    else
        scale = float(1.0L * std::pow(10.0f, -e));
}

void TidyLabel(CountedString& text) {
    unsigned n = text.length();
    unsigned first = 1;
    while (first < n && text[first] == ' ')
        ++first;
    if (n > 0 && first > 1) DeleteFirst(text, uint16_t(first - 1));
    if (text.view() == "-0.00") DeleteFirst(text, 1);
    if (text.length() > 0 && text[text.length()] == '.') text.setLength(text.length() - 1u);
}

void SetXLabelDecimals(int16_t n) {
    state.xExponentLabels = n < 0 || n > 10;
    state.xLabelDecimals = n;
}

void SetYLabelDecimals(int16_t n) {
    state.yExponentLabels = n < 0 || n > 10;
    state.yLabelDecimals = n;
}

void MakeLabelText(double v, bool isLog, bool exponentLabels, int16_t decimals, float scale,
                   CountedString& text) {
    if (!exponentLabels)
        text.assign(FixedText(v, 30, decimals));
    else if (isLog)
        text.assign(ExponentText(v));
    else
        text.assign(FixedText(double(v * (long double)scale), 8, 2));
    TidyLabel(text);
    if (exponentLabels && isLog) {
        unsigned e = text.length() - 2; // the first of the three exponent digits
        if (text.length() >= 3) strings::StrDelete(text, uint16_t(e), 1);
    }
}

void AppendExponentSuffix(CountedString& title, int16_t exponent, bool horizontal) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%3d", int(exponent));
    CountedString number(kLabelCapacity, buffer);
    TidyLabel(number);
    strings::StrAppend(title, horizontal ? " ( *10**" : "  *10**");
    strings::StrAppend(title, number.view());
    if (horizontal) strings::StrAppend(title, " )");
}

namespace {

// The two axes of the chart, seen from one axis: "along" is the direction the axis runs in,
// "across" the other one.
struct AxisView {
    bool horizontal;

    bool alongLog() const { return horizontal ? state.logX : state.logY; }
    bool acrossLog() const { return horizontal ? state.logY : state.logX; }
    int16_t AlongToDevice(float v) const {
        return horizontal ? WorldToDevice(v, state.worldXMin, state.xScale, state.logX)
                          : WorldToDevice(v, state.worldYMin, state.yScale, state.logY);
    }
    int16_t AcrossToDevice(float v) const {
        return horizontal ? WorldToDevice(v, state.worldYMin, state.yScale, state.logY)
                          : WorldToDevice(v, state.worldXMin, state.xScale, state.logX);
    }
    float AcrossFromDevice(float d) const {
        return horizontal ? DeviceToWorld(d, state.worldYMin, state.yScale, state.logY)
                          : DeviceToWorld(d, state.worldXMin, state.xScale, state.logX);
    }
    float acrossMin() const { return horizontal ? state.worldYMin : state.worldXMin; }
    float acrossMax() const { return horizontal ? state.worldYMax : state.worldXMax; }
    float acrossScale() const { return horizontal ? state.yScale : state.xScale; }
    int16_t acrossDeviceMax() const { return horizontal ? state.deviceYMax : state.deviceXMax; }
    // Half the length of the tic marks of this axis, which stand across it.
    int16_t ticLength() const { return horizontal ? state.xTicLength : state.yTicLength; }
    bool exponentLabels() const {
        return horizontal ? state.xExponentLabels : state.yExponentLabels;
    }
    int16_t decimals() const { return horizontal ? state.xLabelDecimals : state.yLabelDecimals; }

    void Label(const CountedString& text, float along, float across, int16_t origin) const {
        if (horizontal)
            DrawLabel(text, along, across, 1, origin);
        else
            DrawLabel(text, across, along, 1, origin);
    }
};

// The world position across the axis `offset` times `fraction` of the whole plotting area
// beyond the axis line at c.
float TitleAcross(const AxisView& axis, float c, long double offset, long double fraction) {
    if (!axis.acrossLog())
        return float(c + ((long double)axis.acrossMax() - axis.acrossMin()) * offset * fraction);
    long double scale = axis.acrossScale();
    long double d = scale * SafeLog10(float(c / (long double)axis.acrossMin())) +
                    axis.acrossDeviceMax() * offset * fraction;
    return float(axis.acrossMin() * std::pow(10.0L, d / scale));
}

// The labels and title of one axis from a1 to a2 with the axis line at c across.
void LabelAxis(const AxisView& axis, float a1, float a2, float c, float labelStep,
               const CountedString& title, int16_t origin) {
    CountedString heading(kTitleCapacity, title.view());
    labelStep = std::fabs(labelStep);
    bool isLog = axis.alongLog();
    int16_t exponent = 0;
    float a2Saved = a2;
    if (labelStep != 0) {
        OrderPair(a1, a2);
        a2Saved = a2;
        int16_t startLimit = int16_t(axis.AlongToDevice(a1) - 1);
        AxisWalk walk = StartWalk(a1, labelStep, isLog, true);
        float scale = 1;
        if (!isLog && axis.exponentLabels()) EngineeringScale(labelStep, exponent, scale);
        bool widenUp = axis.horizontal ? a2 >= 0 : a2 > 0;
        float end = float(widenUp ? a2 * (long double)1.001 : a2 / (long double)1.001);
        bool below = origin == 6 || origin == 8; // below the axis, or left of it
        int twoTics = 2 * axis.ticLength();
        float across =
            axis.AcrossFromDevice(float(axis.AcrossToDevice(c) + (below ? -twoTics : twoTics)));
        CountedString text(kLabelCapacity);
        auto make = [&](double v) {
            MakeLabelText(v, isLog, axis.exponentLabels(), axis.decimals(), scale, text);
        };
        if (WalkReachesEnd(walk, end)) {
            unsigned column = 0; // labels right of a linear vertical axis stand right-aligned
            if (!axis.horizontal && !isLog && origin == 2)
                for (AxisWalk w = walk; w.position <= end; AdvanceWalk(w)) {
                    make(w.position);
                    column = std::max<unsigned>(column, text.length());
                }
            const char* what =
                axis.horizontal ? "labels of the horizontal axis" : "labels of the vertical axis";
            const uint64_t total = isLog ? 0 : WalkSteps(walk.position, end, labelStep);
            uint64_t done = 0;
            for (; walk.position <= end; AdvanceWalk(walk)) {
                platform::noteProgress(what, ++done, total);
                if (isLog && axis.AlongToDevice(float(walk.position)) < startLimit) continue;
                make(walk.position);
                while (text.length() < column)
                    strings::StrInsert(1, " ", text, 1);
                axis.Label(text, float(walk.position), across, origin);
            }
            platform::endProgress(what);
        }
    }
    if (exponent != 0) AppendExponentSuffix(heading, exponent, axis.horizontal);
    float along = AxisMiddle(a1, a2Saved, isLog);
    if (axis.horizontal) {
        long double offset = origin == 6 ? -1 : 1;
        if (IsPlotter(state.device)) offset *= 0.8;
        DrawLabel(heading, along, TitleAcross(axis, c, offset, 0.06), 1, origin);
    } else {
        long double offset = origin == 8 ? -1 : 1;
        DrawVerticalLabel(heading, TitleAcross(axis, c, offset, 0.12), along, 1, origin);
    }
}

} // namespace

void LabelXAxis(float x1, float x2, float y, float labelStep, const CountedString& title,
                int16_t side) {
    LabelAxis(AxisView{true}, x1, x2, y, labelStep, title, side == -1 ? 6 : 4);
}

void LabelYAxis(float y1, float y2, float x, float labelStep, const CountedString& title,
                int16_t side) {
    LabelAxis(AxisView{false}, y1, y2, x, labelStep, title, side != 1 ? 8 : 2);
}

} // namespace graphics

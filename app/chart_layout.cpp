/*
 * Opens the plot and draws the chart's frame: two legend labels placed in a 10 by 10 world window,
 * then the axes in a window spanning the chart's own frequency ranges. Both legends are built in
 * the shared textBuffer, so the first has to be drawn before the second is assigned.
 * ChartParameters has to be filled in beforehand.
 */
#include "app/parameters.h"
#include "app/phases.h"
#include "app/program.h"
#include "app/text_format.h"
#include "graphics/graphics.h"
#include "graphics/grids.h"
#include "platform/runtime/runtime.h"

#include <cstdio>
#include <cstring>

namespace app {

namespace {

using Ext = long double;

// The oscillator legend: "L.O. = " and the frequency with 2 decimals in at least 6 columns. A
// frequency too large for the 20-character buffer is written in the exponent form instead, with
// as many digits as fit.
void SetOscillatorLegend(float lo) {
    static constexpr std::string_view kPrefix = "L.O. = ";
    std::string number = RealText(lo, 6, 2);
    const std::size_t room = textBuffer.capacity() - kPrefix.size();
    // The prefix leaves 20 - 7 = 13 characters. 1E10 with two decimals needs 14, so it becomes
    // 1.000000E+10, which takes 12.
    if (number.size() > room) {
        char buf[32];
        for (int digits = 6; digits >= 0; --digits) {
            std::snprintf(buf, sizeof buf, "%.*E", digits, double(lo));
            if (std::strlen(buf) <= room) break;
        }
        number = buf;
    }
    textBuffer.assign(kPrefix);
    strings::StrAppend(textBuffer, number);
}

} // namespace

void LayOutChart() {
    const auto& p = ChartParameters;
    const float legendY = PlotterBuild() ? 0.12f : 0.16f;
    if (PlotterBuild()) graphics::SelectDevice(graphics::kSerialPlotter);
    graphics::OpenPlot();
    if (PlotterBuild()) graphics::SelectPen(1, 15);
    graphics::SetWorldWindow(0, 10, 0, 10);

    SetOscillatorLegend(p.loFrequency);
    graphics::DrawLabel(textBuffer, 1.4f, legendY, 1, 1);

    textBuffer.assign("MAX ORDER = ");
    strings::StrAppend(textBuffer, IntegerText(p.maxOrder, 3));
    graphics::DrawLabel(textBuffer, 8, legendY, 1, 1);

    graphics::SetWorldWindow(p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                             p.maxOutputFrequency);
    const double intervals =
        double(platform::realDivide(Ext(p.maxInputFrequency) - p.minInputFrequency,
                                    Ext(p.inputTicSpacing), "number of input tic intervals"));
    // A range of 100 with tics every 5 has 20 intervals, so the label step doubles to 10. Exactly
    // 10 intervals still keep the label step equal to the tic spacing.
    const float xLabelStep =
        intervals > 10.0 ? float(2 * Ext(p.inputTicSpacing)) : p.inputTicSpacing;
    graphics::DrawAxes(xLabelStep, p.inputTicSpacing, p.outputTicSpacing, p.outputTicSpacing,
                       int16_t(p.drawGrids), strings::CountedString(1, " "),
                       strings::CountedString(16, "OUTPUT FREQUENCY"),
                       strings::CountedString(15, "INPUT FREQUENCY"));
}

} // namespace app

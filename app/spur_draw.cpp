/*
 * Draws the product lines of the chart with their M and N labels. DrawSpurLines has
 * GenerateSpurLines note the window as entered, widen it in the shared ChartParameters and pass
 * each segment to DrawSpurLine, which clips, draws and labels it. Label distances and clip margins
 * are fractions of the chart's ranges, so they scale with the values entered. The current build
 * decides the label offsets, the special line type and how a drawing step ends.
 */
#include "app/spur_draw.h"
#include "app/parameters.h"
#include "app/program.h"
#include "app/spur_table.h"
#include "app/text_format.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "platform/core/progress.h"
#include "platform/runtime/runtime.h"

namespace app {

namespace {

using Ext = long double;

// Label positions of each build, as multiples of dx and dy from the line's end points.
struct LabelOffsets {
    double leftEntryY; // placement 1, six-character label
    double aboveTopMY; // placement 2, M text
    double aboveTopNY; // placement 2, N text
    double belowTopMY; // placement 3, M text
    double belowTopNY; // placement 3, N text
    double rightExitY; // placement 4, six-character label
};
// With dy = 2 a left-entry label sits 1.6 below the line's start on the plotter and level with it
// on the screen.
constexpr LabelOffsets kPlotterOffsets{-0.8, 2.5, -0.2, -3.6, -6, -0.8};
constexpr LabelOffsets kScreenOffsets{0, 3.3, 0.6, -2.8, -5.6, 0};

// Positions are worked out in long double and narrowed to float only here, through realStore,
// which is given a name for the value.
void Label(const strings::CountedString& text, Ext x, Ext y) {
    graphics::DrawLabel(text, platform::realStore(x, "label position"),
                        platform::realStore(y, "label position"), 1, 1);
}

} // namespace

int16_t SpecialLineType() {
    return PlotterBuild() ? 2 : 4;
}

// Reads the chart bounds from ChartParameters on every call, so they must already be widened when
// the first line is drawn.
void DrawSpurLine(int16_t m, int16_t n, float xStart, float yStart, float xEnd, float yEnd,
                  int16_t placement) {
    const auto& p = ChartParameters;
    const float dx =
        platform::realStore((Ext(p.maxInputFrequency) - p.minInputFrequency) / 35, "label step dx");
    const float dy = platform::realStore((Ext(p.maxOutputFrequency) - p.minOutputFrequency) / 100,
                                         "label step dy");
    constexpr const char* kClip = "clip window of the product lines";
    // The margin is one step at the left and bottom but six at the right and top. An input range
    // of 0 to 350 gives dx = 10 and clips at -10 and 410.
    graphics::SetClipWindow(platform::realStore(Ext(p.minInputFrequency) - dx, kClip),
                            platform::realStore(Ext(p.maxInputFrequency) + 6 * Ext(dx), kClip),
                            platform::realStore(Ext(p.minOutputFrequency) - dy, kClip),
                            platform::realStore(Ext(p.maxOutputFrequency) + 6 * Ext(dy), kClip));
    graphics::MoveTo(xStart, yStart);
    // Only products with both M and N equal to 1 or -1 get the special line type: 1,-1 does, 2,-1
    // does not.
    const bool special = (m == 1 || m == -1) && (n == 1 || n == -1);
    graphics::SetLineType(special ? SpecialLineType() : 0);
    graphics::DrawTo(xEnd, yEnd);

    // M and N right-justified in three columns each; numbers wider than that would run together,
    // so a blank keeps them apart.
    const std::string mText = IntegerText(m, 3), nText = IntegerText(n, 3);
    strings::CountedString mLabel(20, mText);
    strings::CountedString nLabel(20, nText);
    strings::CountedString both = mLabel;
    if (mText.size() > 3 || nText.size() > 3) strings::StrAppend(both, " ");
    strings::StrAppend(both, nLabel.view());

    const LabelOffsets& o = PlotterBuild() ? kPlotterOffsets : kScreenOffsets;
    const Ext ddx = dx, ddy = dy;
    // Only the left entry is labelled from the line's start, the others from its end. At the two
    // top exits M and N are separate labels, one above the other; elsewhere they share one.
    switch (placement) {
    case AtLeftEntry:
        Label(both, xStart - Ext(0.3) * ddx, yStart + Ext(o.leftEntryY) * ddy);
        break;
    case AboveTopExit:
        Label(mLabel, xEnd - ddx, yEnd + Ext(o.aboveTopMY) * ddy);
        Label(nLabel, xEnd - ddx, yEnd + Ext(o.aboveTopNY) * ddy);
        break;
    case BelowTopExit:
        Label(mLabel, xEnd - Ext(0.7) * ddx, yEnd + Ext(o.belowTopMY) * ddy);
        Label(nLabel, xEnd - Ext(0.7) * ddx, yEnd + Ext(o.belowTopNY) * ddy);
        break;
    // Takes the right exit and also any placement value not listed above.
    default:
        Label(both, xEnd - Ext(0.5) * ddx, yEnd + Ext(o.rightExitY) * ddy);
        break;
    }
}

void WidenChartRectangle() {
    auto& p = ChartParameters;
    WidenBounds(p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                p.maxOutputFrequency);
}

// The plotter build only flushes what was drawn and returns to the text page, without ending the
// plot here; the screen build ends it.
void EndDrawingStep() {
    if (PlotterBuild()) {
        graphics::FlushPlot();
        crt::ShowTextPage();
    } else {
        graphics::EndPlot();
    }
}

void GenerateSpurLines(const std::function<void(const SpurSegment&)>& draw) {
    const auto& p = ChartParameters;
    // Must come before the widening, which overwrites the bounds in ChartParameters: the noted
    // window is the one entered, while the segments below are cut to the widened one.
    NoteSpurWindow({p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                    p.maxOutputFrequency, p.loFrequency},
                   p.maxOrder);
    WidenChartRectangle();
    const SpurWindow w{p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                       p.maxOutputFrequency, p.loFrequency};
    ForEachSpurSegment(w, p.maxOrder, true, draw);
}

void DrawSpurLines() {
    static const char* const kWhat = "product lines, values of M";
    const int32_t k = ChartParameters.maxOrder;
    GenerateSpurLines([k](const SpurSegment& s) {
        // Maps M from -k..k to steps 1..2k+1: with k = 5, M = -5 is step 1 of 11 and M = 5 is step
        // 11. The 32-bit k keeps 2k+1 from overflowing at the largest order.
        platform::noteProgress(kWhat, uint64_t(s.m + k + 1), uint64_t(2 * k + 1));
        DrawSpurLine(s.m, s.n, s.xStart, s.yStart, s.xEnd, s.yEnd, s.placement);
    });
    platform::endProgress(kWhat);
    EndDrawingStep();
}

} // namespace app

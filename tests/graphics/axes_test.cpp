// Axis margins, tic walks, axis labels, grid lines and the framed charts of DrawAxes, as they
// reach the HP-GL plot file.
#include "ACEUNIT/ACEUNIT.h"
#include "MEMMGR/MEMMGR.h"
#include "graphics/axes.h"
#include "graphics/grids.h"
#include "graphics/labels.h"
#include "plot_fixture.h"
#include "support/golden.h"

#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

using graphics::state;
using strings::CountedString;

// A plot on the file device with every unit at its start state.
class AxesTest : public plottest::PlotTest {
  protected:
    void SetUp() override {
        plottest::PlotTest::SetUp();
        MEMMGR::Reset();
        ACEUNIT::Reset();
    }

    static int16_t DeviceX(float x) {
        return graphics::WorldToDevice(x, state.worldXMin, state.xScale, state.logX);
    }
    static int16_t DeviceY(float y) {
        return graphics::WorldToDevice(y, state.worldYMin, state.yScale, state.logY);
    }

    struct Stroke {
        int x1, y1, x2, y2;
        bool operator==(const Stroke&) const = default;
    };
    // Every pen-up move followed directly by a pen-down move, as (from, to).
    static std::vector<Stroke> Strokes(const std::string& commands) {
        static const std::regex move("PU,(-?\\d+),(-?\\d+);PD,(-?\\d+),(-?\\d+);");
        std::vector<Stroke> out;
        for (std::sregex_iterator i(commands.begin(), commands.end(), move), end; i != end; ++i)
            out.push_back(
                {std::stoi((*i)[1]), std::stoi((*i)[2]), std::stoi((*i)[3]), std::stoi((*i)[4])});
        return out;
    }
    // The device x of every vertical tic mark (2 * xTicLength long) in the commands.
    static std::vector<int> XTics(const std::string& commands) {
        std::vector<int> out;
        for (const Stroke& s : Strokes(commands))
            if (s.x1 == s.x2 && s.y2 - s.y1 == 2 * state.xTicLength) out.push_back(s.x1);
        return out;
    }
    static std::vector<int> DeviceXs(const std::vector<float>& xs) {
        std::vector<int> out;
        for (float x : xs)
            out.push_back(DeviceX(x));
        return out;
    }
    // The texts of all labels in the commands.
    static std::vector<std::string> Labels(const std::string& commands) {
        static const std::regex label("LB([^\\x03]*)\\x03");
        std::vector<std::string> out;
        for (std::sregex_iterator i(commands.begin(), commands.end(), label), end; i != end; ++i)
            out.push_back((*i)[1]);
        return out;
    }
    // The pen-up move that places each label: the point after DI and SR, before LB.
    static std::vector<std::pair<int, int>> LabelPoints(const std::string& commands) {
        static const std::regex label("PU,(-?\\d+),(-?\\d+);LB");
        std::vector<std::pair<int, int>> out;
        for (std::sregex_iterator i(commands.begin(), commands.end(), label), end; i != end; ++i)
            out.push_back({std::stoi((*i)[1]), std::stoi((*i)[2])});
        return out;
    }
};

TEST(DecadeBelow, LargestPowerOfTenNotAbove) {
    const std::pair<double, double> cases[] = {
        {1000, 1000},       {999.9999999, 1000},
        {999.99, 100},      {0.002, 0.001},
        {0.01, 0.01},       {1, 1},
        {9.5, 1},           {19, 10},
        {0.5, 0.1},         {1.0e-5, 1.0e-5},
        {3.0e300, 1.0e300},
    };
    for (auto [x, decade] : cases)
        EXPECT_DOUBLE_EQ(graphics::DecadeBelow(x), decade) << x;
}

// Each step of a walk is added in extended precision and the sum stored as an 8-byte real, so
// a sum that lies just above a half 8-byte unit can round twice, to the lower neighbour.
TEST(AxisWalk, StepsAreAddedInExtendedPrecisionAndStoredIn8Bytes) {
    struct Case {
        double a, step;
        bool isLog;
        double increment, next; // increment 0: linear
    };
    const Case cases[] = {
        // 1 + 2 ** -53 + 2 ** -64 is a tie in 10 bytes, then one in 8: it stays 1, and the walk,
        // stalled, ends
        {1, 0x1.002p-53, false, 0, std::numeric_limits<double>::infinity()},
        // the decade 1.0e-4 times 10 times 0.7f, and D plus that, each rounded once from 10 bytes
        {2.0e-4, 0.7f, true, 0x1.6f006872b020dp-11, 0x1.a36e2e48e8a73p-11},
    };
    for (const Case& c : cases) {
        graphics::AxisWalk walk = graphics::StartWalk(c.a, c.step, c.isLog, false);
        if (c.isLog) {
            EXPECT_EQ(walk.increment, c.increment) << c.a;
        }
        graphics::AdvanceWalk(walk);
        EXPECT_EQ(walk.position, c.next) << c.a;
    }
}

TEST(OrderPair, SwapsOnlyWhenFirstIsGreater) {
    float a = 5, b = 2;
    graphics::OrderPair(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
    graphics::OrderPair(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 5);
}

TEST_F(AxesTest, MarginsOfLinearAndLogarithmicWindows) {
    OpenFilePlot();
    graphics::SetWorldWindow(0, 100, 0, 100);
    graphics::AddAxisMargins();
    EXPECT_FLOAT_EQ(state.worldXMin, -17.5f);
    EXPECT_FLOAT_EQ(state.worldXMax, 106.25f);
    EXPECT_NEAR(state.worldYMin, -11.7647f, 1e-4);
    EXPECT_NEAR(state.worldYMax, 105.8824f, 1e-4);
    // the clip rectangle stays on the data
    EXPECT_EQ(state.clipWorldXMin, 0);
    EXPECT_EQ(state.clipWorldXMax, 100);

    OpenFilePlot(true, false);
    graphics::SetWorldWindow(1, 1000, 0, 100);
    graphics::AddAxisMargins();
    EXPECT_NEAR(std::log10(state.worldXMin), -0.525, 1e-5);
    EXPECT_NEAR(std::log10(state.worldXMax), 3.225, 1e-5);
    EXPECT_NEAR(state.xSpan, 3.75, 1e-5);
}

struct TicCase {
    bool isLog;
    float a, b, step;
    std::vector<float> tics; // in drawing order, the end tic last
};

TEST_F(AxesTest, TicPositionsOfLinearAndDecadeWalks) {
    const TicCase cases[] = {
        {false, 0, 10, 2, {0, 2, 4, 6, 8, 10, 10}},
        {false, 0, 10, 3, {0, 3, 6, 9, 10}},
        {false, 10, 0, -3, {0, 3, 6, 9, 10}}, // ends are ordered, the step taken positive
        {false, 2.5, 10, 1, {2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.5, 10}},
        {false, 0, 10, 0, {10}},
        {true, 1, 1000, 1, {10, 10, 100, 100, 1000, 1000, 1000}},
        {true, 1, 100, 0.5, {6, 10, 60, 100, 100}},
        {true, 1, 100, 0.2, {3, 5, 7, 9, 10, 30, 50, 70, 90, 100, 100}},
        {true, 1, 10000, 2, {100, 10000, 10000}},
    };
    for (const TicCase& c : cases) {
        OpenFilePlot(c.isLog, false);
        graphics::SetWorldWindow(c.isLog ? 0.5f : -1, c.isLog ? 20000 : 11, 0, 10);
        graphics::DrawXAxis(c.a, c.b, 5, c.step);
        std::string sent = Sent();
        EXPECT_EQ(XTics(sent), DeviceXs(c.tics)) << c.a << ".." << c.b << " step " << c.step;
        // the axis line from the lower end to the upper one, solid
        int y = DeviceY(5);
        EXPECT_NE(sent.find("LT;PU," + std::to_string(DeviceX(std::min(c.a, c.b))) + "," +
                            std::to_string(y) + ";"),
                  std::string::npos);
    }
}

TEST_F(AxesTest, VerticalAxisTicsAreHorizontalStrokes) {
    OpenFilePlot();
    graphics::SetWorldWindow(0, 10, -1, 11);
    graphics::DrawYAxis(0, 10, 5, 5);
    std::vector<Stroke> tics;
    for (const Stroke& s : Strokes(Sent()))
        if (s.y1 == s.y2 && s.x2 - s.x1 == 2 * state.yTicLength) tics.push_back(s);
    int x = DeviceX(5), t = state.yTicLength;
    EXPECT_EQ(tics, (std::vector<Stroke>{{x - t, DeviceY(0), x + t, DeviceY(0)},
                                         {x - t, DeviceY(5), x + t, DeviceY(5)},
                                         {x - t, DeviceY(10), x + t, DeviceY(10)},
                                         {x - t, DeviceY(10), x + t, DeviceY(10)}}));
}

TEST_F(AxesTest, StepsThatCannotReachTheEndAreRefused) {
    // A step that the 8-byte position would stop taking before the end (long before 100 here)
    // and a decade step whose power of ten overflows both end at once: the axis keeps its line
    // and its end tic.
    const TicCase cases[] = {
        {false, 0, 100, 1.0e-30f, {100}},
        // adding the step to the 8-byte position changes nothing
        {false, 1.0e17f, std::nextafter(1.0e17f, 1.0e18f), 1, {std::nextafter(1.0e17f, 1.0e18f)}},
        {true, 1, 1000, 400, {1000}},
        {true, 1, 1000, 1.0e-30f, {1000}},
        {true, 1, 1000, 3.0e38f, {1000}},
    };
    for (const TicCase& c : cases) {
        OpenFilePlot(c.isLog, false);
        graphics::SetWorldWindow(c.isLog ? 0.5f : c.a - 0.01f * (c.b - c.a) - 1,
                                 c.isLog ? 2000 : c.b + 0.01f * (c.b - c.a) + 1, 0, 10);
        graphics::DrawXAxis(c.a, c.b, 5, c.step);
        EXPECT_EQ(XTics(Sent()), DeviceXs(c.tics)) << c.a << ".." << c.b << " step " << c.step;
    }
    // The labels of the same steps: none, or the one position before the overflow.
    OpenFilePlot();
    graphics::SetWorldWindow(-10, 110, -10, 110);
    graphics::LabelXAxis(0, 100, 50, 1.0e-30f, CountedString(20, "X"), -1);
    EXPECT_EQ(Labels(Sent()), std::vector<std::string>{"X ( *10**-30 )"});
    OpenFilePlot(true, false);
    graphics::SetWorldWindow(0.5, 2000, -10, 110);
    graphics::LabelXAxis(1, 1000, 50, 400, CountedString(20, "X"), -1);
    EXPECT_EQ(Labels(Sent()), (std::vector<std::string>{"1.0E+00", "X"}));
    graphics::DrawGridLines(1, 1000, 0, 100, 400, true, false, 1);
    graphics::DrawGridLines(0, 100, 1, 1000, 1.0e-30, false, true, 1);
    EXPECT_TRUE(Strokes(Sent()).empty());
}

// However many positions a walk has, it is drawn to its end: every tic of 0..65536 with step 1,
// the labels of an axis whose widened end lies far past it, the grid lines inside a chart whose
// walk runs on far outside.
TEST_F(AxesTest, LongWalksAreDrawnToTheirEnd) {
    OpenFilePlot();
    graphics::SetWorldWindow(-1000, 66536, 0, 10);
    graphics::DrawXAxis(0, 65536, 5, 1);
    const std::vector<int> tics = XTics(Sent());
    ASSERT_EQ(tics.size(), 65537u + 1u) << "each position, then the end tic";
    EXPECT_EQ(tics.front(), DeviceX(0));
    EXPECT_EQ(tics[65536], DeviceX(65536));

    OpenFilePlot();
    graphics::SetWorldWindow(-1000, 66536, 0, 10);
    graphics::LabelXAxis(0, 65536, 5, 1, CountedString(20, "F"), -1);
    const std::vector<std::string> labels = Labels(Sent());
    // Labels up to the end widened by 1.001, 65601.536, then the title.
    ASSERT_EQ(labels.size(), 65602u + 1u);
    EXPECT_EQ(labels[65536], "65536.00");
    EXPECT_EQ(labels[65601], "65601.00");
    EXPECT_EQ(labels.back(), "F");

    OpenFilePlot();
    graphics::SetWorldWindow(1 - 1.0e-7f, 1.0000011f, 0, 10);
    graphics::SetClipWindow(1, 1.000001f, 0, 10);
    graphics::DrawGridLines(1, 1.000001f, 0, 10, 1.4e-7, false, false, 1);
    std::vector<int> lines;
    for (const Stroke& s : Strokes(Sent()))
        if (s.x1 == s.x2) lines.push_back(s.x1);
    std::vector<int> inside;
    for (int k = 1; k <= 7; ++k)
        inside.push_back(DeviceX(float(1 + k * 1.4e-7)));
    EXPECT_EQ(lines, inside);
}

TEST_F(AxesTest, NonPositiveDecadeAbortsThePlotOnce) {
    OpenFilePlot(true, false);
    graphics::SetWorldWindow(1, 1000, 0, 100);
    EXPECT_EQ(graphics::DecadeBelow(0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(state.plotAborted);
    EXPECT_EQ(graphics::DecadeBelow(-3), std::numeric_limits<double>::infinity());
    // The walks that start there have no positions; the axis and label calls end, and only
    // texts still reach the plotter.
    graphics::DrawXAxis(-5, 100, 50, 1);
    graphics::LabelXAxis(0, 100, 50, 1, CountedString(20, "TITLE"), -1);
    graphics::DrawGridLines(-1, 1000, 0, 100, 1, true, false, 1);
    std::string sent = Sent();
    EXPECT_EQ(Labels(sent),
              (std::vector<std::string>{"*** Zero or negative data encountered. Plot aborted. ***",
                                        "TITLE"}));
    EXPECT_EQ(sent.find("PD"), std::string::npos);
}

struct LabelCase {
    bool isLog;
    float a, b, step;
    std::vector<std::string> texts; // the labels, then the title
};

TEST_F(AxesTest, HorizontalLabelsAndTitle) {
    const LabelCase cases[] = {
        {false, 0, 100, 20, {"0.00", "20.00", "40.00", "60.00", "80.00", "100.00", "F"}},
        {false,
         0,
         1,
         0.1f,
         {"0.00", "0.10", "0.20", "0.30", "0.40", "0.50", "0.60", "0.70", "0.80", "0.90", "1.00",
          "F"}},
        {false,
         0,
         1.0e7f,
         2.0e6f,
         {"0.00", "2.00", "4.00", "6.00", "8.00", "10.00", "F ( *10**6 )"}},
        {false, 0, 3.0e6f, 1.0e6f, {"0.00", "1.00", "2.00", "3.00", "F ( *10**6 )"}},
        {false, 2.5, 10, 2, {"2.50", "4.50", "6.50", "8.50", "F"}},
        // the end widened by the 8-byte constant 1.001 stays one 4-byte step below 19.5765572
        {false, 0, 19.557f, 19.5765572f, {"0.00", "F"}},
        {false, 100, 0, -50, {"0.00", "50.00", "100.00", "F"}},
        {false, 0, 100, 0, {"F"}},
        {true, 1, 1000, 1, {"1.0E+00", "1.0E+01", "1.0E+02", "1.0E+03", "F"}},
        {true, 3, 300, 0.1f, {"3.0E+00", "4.0E+00", "5.0E+00", "6.0E+00", "7.0E+00",
                              "8.0E+00", "9.0E+00", "1.0E+01", "2.0E+01", "3.0E+01",
                              "4.0E+01", "5.0E+01", "6.0E+01", "7.0E+01", "8.0E+01",
                              "9.0E+01", "1.0E+02", "2.0E+02", "3.0E+02", "F"}},
        {true, 1, 10000, 2, {"1.0E+00", "1.0E+02", "1.0E+04", "F"}},
    };
    for (const LabelCase& c : cases) {
        OpenFilePlot(c.isLog, false);
        graphics::SetWorldWindow(c.isLog ? 0.5f : std::min(c.a, c.b) - 1,
                                 c.isLog ? 20000 : std::max(c.a, c.b) + 1, 0, 10);
        graphics::LabelXAxis(c.a, c.b, 5, c.step, CountedString(20, "F"), -1);
        EXPECT_EQ(Labels(Sent()), c.texts) << c.a << ".." << c.b << " step " << c.step;
    }
}

TEST_F(AxesTest, LabelAnchorsBelowAndLeftOfTheAxes) {
    OpenFilePlot();
    graphics::SetWorldWindow(-20, 120, -20, 120);
    graphics::LabelXAxis(0, 100, 10, 50, CountedString(20, "XT"), -1);
    graphics::LabelYAxis(0, 100, 10, 50, CountedString(20, "YT"), -1);
    std::string sent = Sent();
    const int w = 29, h = 85; // plotter character metrics
    int below = DeviceY(10) - 2 * state.xTicLength;
    int left = DeviceX(10) - 2 * state.yTicLength;
    // origin 6: centred, hanging below the anchor; origin 8: right edge at the anchor
    std::vector<std::pair<int, int>> expected = {
        {DeviceX(0) - 4 * w, below - 2 * h + h / 2},
        {DeviceX(50) - 5 * w, below - 2 * h + h / 2},
        {DeviceX(100) - 6 * w, below - 2 * h + h / 2},
        {DeviceX(50) - 2 * w, DeviceY(10 + 140 * -0.8f * 0.06f) - 2 * h + h / 2},
        {left - 2 * 4 * w, DeviceY(0) - h + h / 2},
        {left - 2 * 5 * w, DeviceY(50) - h + h / 2},
        {left - 2 * 6 * w, DeviceY(100) - h + h / 2},
    };
    std::vector<std::pair<int, int>> points = LabelPoints(sent);
    ASSERT_EQ(points.size(), 8u);
    points.pop_back(); // the vertical title, below
    EXPECT_EQ(points, expected);
    EXPECT_NE(sent.find("DI,0,1;SR,0.750,1.500;PU,"), std::string::npos);
    EXPECT_EQ(Labels(sent).back(), "YT");
}

TEST_F(AxesTest, LabelsRightOfAVerticalAxisStandInAColumn) {
    OpenFilePlot();
    graphics::SetWorldWindow(-20, 120, -20, 120);
    graphics::LabelYAxis(5, 15, 50, 5, CountedString(20, "V"), 1);
    EXPECT_EQ(Labels(Sent()), (std::vector<std::string>{" 5.00", "10.00", "15.00", "V"}));
    graphics::LabelYAxis(0, 3.0e6f, 50, 1.0e6f, CountedString(20, "V"), -1);
    EXPECT_EQ(Labels(Sent()),
              (std::vector<std::string>{"0.00", "1.00", "2.00", "3.00", "V  *10**6"}));
}

TEST_F(AxesTest, GridLinesAlternateAndSkipTheStart) {
    OpenFilePlot();
    graphics::SetWorldWindow(0, 100, 0, 50);
    graphics::DrawGridLines(0, 100, 0, 50, 20, false, false, 3);
    std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 3), "LT;");
    // the pen changes once, after the move to the first line
    std::size_t pen = sent.find("SP,3;VS;");
    EXPECT_GT(pen, sent.find("PD"));
    EXPECT_LT(pen, sent.find("PD", sent.find("PD") + 1));
    EXPECT_EQ(sent.find("SP", pen + 1), std::string::npos);
    std::vector<int> xs;
    std::vector<bool> downward;
    for (const Stroke& s : Strokes(sent)) {
        xs.push_back(s.x1);
        downward.push_back(s.y1 == DeviceY(50));
    }
    EXPECT_EQ(xs, DeviceXs({20, 40, 60, 80, 100}));
    EXPECT_EQ(downward, (std::vector<bool>{true, false, true, false, true}));

    // horizontal lines, the first drawn from right to left
    graphics::DrawGridLines(0, 50, 0, 100, 10, false, true, 1);
    std::vector<Stroke> lines = Strokes(Sent());
    std::vector<int> ys;
    for (const Stroke& s : lines)
        ys.push_back(s.y1);
    EXPECT_EQ(ys,
              (std::vector<int>{DeviceY(10), DeviceY(20), DeviceY(30), DeviceY(40), DeviceY(50)}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].x1, DeviceX(100));
    EXPECT_EQ(lines[1].x1, DeviceX(0));
}

TEST_F(AxesTest, GridModesOutsideOneToThreeDrawNoGrid) {
    std::string sent[2];
    const int16_t modes[2] = {0, 4};
    for (int i = 0; i < 2; ++i) {
        OpenFilePlot();
        graphics::SelectPen(1, 0);
        graphics::SetWorldWindow(0, 100, 0, 50);
        graphics::DrawAxes(20, 10, 10, 5, modes[i], CountedString(10, "T"), CountedString(10, "Y"),
                           CountedString(10, "X"));
        sent[i] = Sent();
    }
    EXPECT_EQ(sent[0], sent[1]);
}

TEST_F(AxesTest, PenBeforeTheChartIsSelectedAgain) {
    OpenFilePlot();
    graphics::SelectPen(2, 10);
    graphics::SetWorldWindow(0, 100, 0, 50);
    graphics::DrawAxes(20, 10, 10, 5, 1, CountedString(10, "T"), CountedString(10, "Y"),
                       CountedString(10, "X"));
    std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 14), "SP,2;VS,10;SP,");
    EXPECT_EQ(sent.substr(sent.size() - 11), "SP,2;VS,10;");

    // pen 0 is not selected again: the grid pen stays
    graphics::SelectPen(0, 10);
    graphics::SetGridPens(4, 3);
    graphics::SetWorldWindow(0, 100, 0, 50);
    graphics::DrawAxes(20, 10, 10, 5, 1, CountedString(10, "T"), CountedString(10, "Y"),
                       CountedString(10, "X"));
    sent = Sent();
    std::size_t last = sent.rfind("SP,");
    EXPECT_EQ(sent.substr(last, 8), "SP,4;VS;");
    EXPECT_NE(sent.find("SP,3;VS;"), std::string::npos);
    EXPECT_EQ(state.currentPen, 4);
}

TEST_F(AxesTest, ChartLeavesTheDataRectangleAsClipWindow) {
    OpenFilePlot();
    graphics::SetWorldWindow(10, 20, -5, 5);
    graphics::DrawAxes(2, 1, 1, 0.5, 3, CountedString(10, "T"), CountedString(10, "Y"),
                       CountedString(10, "X"));
    EXPECT_EQ(state.clipWorldXMin, 10);
    EXPECT_EQ(state.clipWorldXMax, 20);
    EXPECT_EQ(state.clipWorldYMin, -5);
    EXPECT_EQ(state.clipWorldYMax, 5);
    EXPECT_LT(state.worldXMin, 10);
    // only the horizontal zero line is visible
    std::string sent = Sent();
    std::size_t zero =
        sent.rfind("PU," + std::to_string(DeviceX(10)) + "," + std::to_string(DeviceY(0)) + ";");
    ASSERT_NE(zero, std::string::npos);
    EXPECT_EQ(sent.substr(zero),
              "PU," + std::to_string(DeviceX(10)) + "," + std::to_string(DeviceY(0)) + ";PD," +
                  std::to_string(DeviceX(10)) + "," + std::to_string(DeviceY(0)) + ";SP,1;VS;PD," +
                  std::to_string(DeviceX(20)) + "," + std::to_string(DeviceY(0)) + ";LT;");
}

TEST_F(AxesTest, TwoColourScreenKeepsOneColourForTheGrid) {
    // the 640x200 screen, opened as the plot session leaves it
    for (bool ega : {false, true}) {
        graphics::Reset();
        state.cgaMode = !ega;
        state.egaMode = ega;
        state.deviceXMax = 639;
        state.deviceYMax = ega ? 349 : 199;
        state.deviceLimit = 650;
        state.aspectRatio = 2.07f;
        graphics::SetWorldWindow(0, 100, 0, 50);
        graphics::SetGridPens(4, 3);
        graphics::SetLineType(5);
        graphics::DrawAxes(20, 10, 10, 5, 1, CountedString(10, "T"), CountedString(10, "Y"),
                           CountedString(10, "X"));
        // the axis pen 1 is colour 15; the 16-colour screen changes to the grid pens
        EXPECT_EQ(state.screenColour, ega ? 16 - 4 : 15) << ega;
        EXPECT_EQ(state.lineType, 5);
        state.currentPen = 0; // nothing to select again at the end
        graphics::DrawAxes(20, 10, 10, 5, 3, CountedString(10, "T"), CountedString(10, "Y"),
                           CountedString(10, "X"));
        EXPECT_EQ(state.screenColour, ega ? 16 - 4 : 15) << ega;
        EXPECT_EQ(state.lineType, 5);
    }
}

// The framed charts, as whole plot files.
struct Chart {
    const char* golden;
    bool logX, logY;
    float x1, x2, y1, y2;
    float xLabelStep, xTicStep, yLabelStep, yTicStep;
    int16_t gridMode;
};

void PrintTo(const Chart& c, std::ostream* os) {
    *os << c.golden;
}

class FramedChart : public AxesTest, public testing::WithParamInterface<Chart> {};

TEST_P(FramedChart, MatchesItsPlotFile) {
    const Chart& c = GetParam();
    graphics::SelectDevice(graphics::kPlotFile);
    graphics::OpenLogPlot(c.logX, c.logY);
    graphics::SetWorldWindow(c.x1, c.x2, c.y1, c.y2);
    graphics::DrawAxes(c.xLabelStep, c.xTicStep, c.yLabelStep, c.yTicStep, c.gridMode,
                       CountedString(80, "SPURIOUS RESPONSE CHART"),
                       CountedString(80, "OUTPUT FREQUENCY"), CountedString(80, "INPUT FREQUENCY"));
    graphics::EndPlot();
    EXPECT_TRUE(
        testsupport::MatchesGolden(std::string("tests/graphics/golden/") + c.golden, FileBytes()));
}

const Chart kCharts[] = {
    {"linear_grid.hgl", false, false, 0, 100, 0, 50, 20, 10, 10, 5, 1},
    {"exponent_suffix.hgl", false, false, 0, 1.0e7f, 0, 50, 2.0e6f, 1.0e6f, 10, 5, 0},
    {"log_axis.hgl", true, false, 1, 1000, 0, 100, 1, 0.1f, 20, 10, 1},
    {"zero_lines.hgl", false, false, 10, 20, -5, 5, 2, 1, 1, 0.5, 3},
    {"log_log_tic_grid.hgl", true, true, 1, 1000, 0.01f, 100, 1, 0.5, 1, 0.2f, 2},
    {"aborted_log.hgl", true, false, 0, 1000, 0, 100, 1, 0.1f, 20, 10, 1},
};

INSTANTIATE_TEST_SUITE_P(Charts, FramedChart, testing::ValuesIn(kCharts),
                         [](const testing::TestParamInfo<Chart>& info) {
                             std::string name = info.param.golden;
                             name = name.substr(0, name.find('.'));
                             std::erase(name, '_');
                             return name;
                         });

} // namespace

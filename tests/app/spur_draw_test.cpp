/*
 * Checks how the chart rectangle is widened and what plotter text a spur line produces, working on
 * the global chart parameters and the globally selected build. The fixture resets both around each
 * test, because widening changes the parameters in place and the drawing test switches builds.
 * Drawing is judged by the text collected through Sent(), against one golden file per build.
 */
#include "app/parameters.h"
#include "app/program.h"
#include "app/spur_draw.h"
#include "graphics/plot_fixture.h"
#include "platform/runtime/runtime.h"
#include "support/golden.h"

#include <gtest/gtest.h>

namespace {

class SpurDrawTest : public plottest::PlotTest {
  protected:
    void SetUp() override {
        plottest::PlotTest::SetUp();
        app::ResetParameters();
        auto& p = app::ChartParameters;
        p.minInputFrequency = 2;
        p.maxInputFrequency = 18;
        p.minOutputFrequency = 0.5f;
        p.maxOutputFrequency = 6;
        p.loFrequency = 20;
        p.maxOrder = 5;
        OpenFilePlot();
        graphics::SetWorldWindow(p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                                 p.maxOutputFrequency);
        // The result is dropped so that the text from opening the plot and setting the window
        // stays out of what a test compares.
        Sent();
    }
    void TearDown() override {
        app::SelectBuild(app::kPlotterBuild);
        plottest::PlotTest::TearDown();
    }
};

TEST_F(SpurDrawTest, WideningIsPermanentAndUsesTheDoubleFactors) {
    app::WidenChartRectangle();
    const auto& p = app::ChartParameters;
    // The expected value is computed in long double with a double factor and rounded to float
    // once; a float factor could differ in the last bit.
    EXPECT_EQ(p.minInputFrequency, float(2.0L * 0.99999));
    EXPECT_EQ(p.maxInputFrequency, float(18.0L * 1.00001));
    EXPECT_EQ(p.minOutputFrequency, float((long double)0.5f * 0.99999));
    EXPECT_EQ(p.maxOutputFrequency, float(6.0L * 1.00001));
    app::ChartParameters.minInputFrequency = 0;
    app::ChartParameters.minOutputFrequency = -4;
    app::WidenChartRectangle();
    EXPECT_EQ(p.minInputFrequency, 0.0f) << "a bound of 0 stays 0";
    EXPECT_GT(p.minOutputFrequency, -4.0f) << "a negative lower bound moves towards 0";
}

TEST_F(SpurDrawTest, WideningBeyondARealStopsTheProgram) {
    // 3.4028e38 x 1.00001 is about 3.402834e38, just above the largest float, 3.4028235e38.
    app::ChartParameters.maxOutputFrequency = 3.4028e38f;
    try {
        app::WidenChartRectangle();
        FAIL() << "no error stop";
    } catch (const platform::ProgramExit& e) {
        EXPECT_EQ(e.code(), platform::kFloatingPointOverflow);
        EXPECT_EQ(e.message(), "error 205: floating point overflow (widened maximum output "
                               "frequency)");
    }
    EXPECT_EQ(app::ChartParameters.minInputFrequency, float(2.0L * 0.99999))
        << "the bounds before it are widened";
}

TEST_F(SpurDrawTest, LineTypeAndLabelsOfEachPlacement) {
    // Each build draws the same lines with its own special line type and label offsets.
    for (const app::BuildSettings* build : {&app::kPlotterBuild, &app::kScreenBuild}) {
        app::SelectBuild(*build);
        // The end points are picked by hand, not computed from M and N: with L.O. 20, product 1,1
        // would lie at 2 - 20 = -18 for input 2, not at 3.
        app::DrawSpurLine(1, 1, 2, 3, 18, 5, app::AtRightExit); // special line type
        app::DrawSpurLine(2, -1, 2, 3, 10, 0.5f, app::AtLeftEntry);
        app::DrawSpurLine(3, 2, 5, 0.5f, 7, 6, app::AboveTopExit);
        app::DrawSpurLine(-1, 1, 2, 1, 9, 6, app::BelowTopExit); // special line type
        // -1000 overfills a three-character field, so without an extra blank the label would read
        // 150-1000.
        app::DrawSpurLine(150, -1000, 2, 3, 18, 5, app::AtRightExit);
        std::string sent = Sent();
        EXPECT_TRUE(testsupport::MatchesGolden(
            std::string("tests/app/golden/spur_line_") + build->programName + ".hgl", sent));
        const char* special = build == &app::kPlotterBuild ? "LT,3,2;" : "LT,5,2;";
        EXPECT_NE(sent.find(special), std::string::npos) << build->programName;
        EXPECT_NE(sent.find("LB  2 -1\x03"), std::string::npos);
        EXPECT_NE(sent.find("LB150 -1000\x03"), std::string::npos) << "wide numbers kept apart";
    }
}

} // namespace

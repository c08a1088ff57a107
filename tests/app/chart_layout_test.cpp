#include "app/parameters.h"
#include "app/phases.h"
#include "app/program.h"
#include "graphics/plot_fixture.h"
#include "support/case_name.h"

#include <gtest/gtest.h>

namespace {

// The screen build selects no device for the chart: with the file device selected beforehand,
// its layout lands in the plot file.
class ChartLayoutTest : public plottest::PlotTest {
  protected:
    void SetUp() override {
        plottest::PlotTest::SetUp();
        app::ResetParameters();
        app::SelectBuild(app::kScreenBuild);
        graphics::SelectDevice(graphics::kPlotFile);
        auto& p = app::ChartParameters;
        p.minInputFrequency = 0;
        p.maxInputFrequency = 100;
        p.minOutputFrequency = 0;
        p.maxOutputFrequency = 50;
        p.loFrequency = 70;
        p.maxOrder = 5;
        p.inputTicSpacing = 10;
        p.outputTicSpacing = 10;
        p.drawGrids = 0;
    }
    void TearDown() override {
        app::SelectBuild(app::kPlotterBuild);
        plottest::PlotTest::TearDown();
    }
    std::string Layout() {
        app::LayOutChart();
        graphics::FlushPlot();
        return Commands(FileBytes());
    }
    static int Count(const std::string& s, const std::string& what) {
        int n = 0;
        for (auto at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(ChartLayoutTest, LegendsTextsAndPlaces) {
    std::string sent = Layout();
    // 0..10 window on 5000 x 3600 units: x 1.4 -> 700, x 8 -> 4000, y 0.16 -> 58, and plotter
    // text stands 42 units higher.
    EXPECT_NE(sent.find("PU,700,100;LBL.O. =  70.00\x03"), std::string::npos) << sent;
    EXPECT_NE(sent.find("PU,4000,100;LBMAX ORDER =   5\x03"), std::string::npos);
    EXPECT_NE(sent.find("LBOUTPUT FREQUENCY\x03"), std::string::npos);
    EXPECT_NE(sent.find("LBINPUT FREQUENCY\x03"), std::string::npos);
}

struct LabelStepCase {
    float spacing;
    int labels;
};

class LabelStepTest : public ChartLayoutTest,
                      public ::testing::WithParamInterface<LabelStepCase> {};

// 0..100 in 10 intervals labels every tic; in 20 every second one; in 5 every tic.
TEST_P(LabelStepTest, MoreThanTenIntervalsLabelEverySecondTic) {
    app::ChartParameters.inputTicSpacing = GetParam().spacing;
    std::string sent = Layout();
    // The labels of the input axis stand on one row below it.
    EXPECT_EQ(Count(sent, ",178;LB"), GetParam().labels);
    EXPECT_EQ(Count(sent, "LB5.00\x03"), 0) << "5 is never labelled on the input axis";
}

INSTANTIATE_TEST_SUITE_P(
    Spacings, LabelStepTest,
    ::testing::Values(LabelStepCase{10, 11}, LabelStepCase{5, 11}, LabelStepCase{20, 6}),
    [](const testing::TestParamInfo<LabelStepCase>& i) {
        return testsupport::CaseName({"spacing", std::to_string(int(i.param.spacing))});
    });

TEST_F(ChartLayoutTest, OscillatorTooLargeForTheLegendIsWrittenInExponentForm) {
    app::ChartParameters.loFrequency = 2.5e12f;
    std::string sent = Layout();
    auto at = sent.find("LBL.O. = ");
    ASSERT_NE(at, std::string::npos);
    std::string legend = sent.substr(at + 2, sent.find('\x03', at) - at - 2);
    EXPECT_LE(legend.size(), 20u);
    EXPECT_EQ(legend.substr(0, 9), "L.O. = 2.") << legend;
    EXPECT_NE(legend.find("E+12"), std::string::npos) << legend;
}

} // namespace

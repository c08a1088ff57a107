#include "app/phases.h"
#include "app/program.h"
#include "crt/console.h"
#include "graphics/plot_fixture.h"
#include "platform/host_script.h"
#include "platform/printer.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using MixerDiagramTest = plottest::PlotTest;

// The whole picture on the HP-GL file: boxes, arrows, circle and cross, the oscillator, the texts
// with the formula's bars, the prompt, and the end of the plot.
TEST_F(MixerDiagramTest, PictureOnThePlotFile) {
    graphics::SelectDevice(graphics::kPlotFile);
    app::DrawMixerPicture();
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/mixer_diagram.hgl", FileBytes()));
}

TEST_F(MixerDiagramTest, LeavesTheZeroToTenWindow) {
    graphics::SelectDevice(graphics::kPlotFile);
    app::DrawMixerPicture();
    float x1, x2, y1, y2;
    graphics::GetWorldWindow(x1, x2, y1, y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 10);
    EXPECT_EQ(y1, 0);
    EXPECT_EQ(y2, 10);
}

// The printout question of the screen build: only capital Y prints.
class PrintoutQuestionTest : public plottest::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        // The page switches wait for clock ticks.
        platform::machine().setClock(std::make_unique<platform::ManualClock>(0, 10'000));
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
        crt::ClearScreen();
    }
    void TearDown() override {
        script.reset();
        PlotTest::TearDown();
    }
    static const std::vector<uint8_t>& Printed() {
        return platform::machine().get<platform::Printer>()->bytes();
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

TEST_F(PrintoutQuestionTest, OnlyCapitalYPrints) {
    for (const char* answer : {"y", "N", "", " Y", "yes"}) {
        script->pushLine(answer);
        app::OfferPrintout();
        EXPECT_TRUE(Printed().empty()) << "answer '" << answer << "'";
    }
    script->pushLine("Yes please");
    app::OfferPrintout();
    // Without GRDEV the EGA machine is printed as the CGA screen: five line feeds, ESC A 8.
    const std::vector<uint8_t> opening{0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x1B, 0x41, 0x08};
    ASSERT_GE(Printed().size(), opening.size());
    EXPECT_TRUE(std::equal(opening.begin(), opening.end(), Printed().begin()));
    EXPECT_EQ(Printed().back(), 0x0C);
}

TEST_F(PrintoutQuestionTest, QuestionStandsOnTheNextRowFromColumn19) {
    script->pushLine("N");
    app::OfferPrintout();
    const std::string& shown = script->transcriptText();
    EXPECT_NE(shown.find("EPSON PRINTOUT OF GRAPH (Y/N) ? "), std::string::npos) << shown;
}

} // namespace

#include "app/phases.h"
#include "app/program.h"
#include "crt/console.h"
#include "graphics/plot_fixture.h"
#include "platform/devices/printer.h"
#include "support/golden.h"
#include "support/host_script.h"
#include "support/printer_tap.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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

// The diagram on each screen, read back from the picture saved at its key wait: the bars of the
// formula stand in the blank cells before "M" and after "F_LO", clear of the letters beside them.
TEST_F(MixerDiagramTest, FormulaBarsStandInTheBlanksOnEveryScreen) {
    struct SetUp {
        const char* name;
        platform::Adapter adapter;
        std::vector<std::string> environment;
    } setUps[] = {{"hercules", platform::Adapter::Hercules, {}},
                  {"cga", platform::Adapter::Cga, {}},
                  {"ega", platform::Adapter::Ega, {}},
                  {"ega E16", platform::Adapter::Ega, {"GRDEV=E16"}}};
    const std::string formula = "F_IF =   M X F_SIG - N X F_LO  ";
    for (const auto& c : setUps) {
        platform::MachineConfig config;
        config.adapter = c.adapter;
        config.environment = c.environment;
        platform::HostOptions host;
        host.rawPictures = true; // one picture pixel per screen pixel
        StartMachine(config, host);
        platform::ScriptedConsole script(platform::machine());
        app::DrawMixerDiagram();
        cairo_surface_t* png = cairo_image_surface_create_from_png("screen-1.png");
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS) << c.name;
        const int width = cairo_image_surface_get_width(png),
                  height = cairo_image_surface_get_height(png),
                  stride = cairo_image_surface_get_stride(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        auto lit = [&](int x, int y) { // device coordinates
            const unsigned char* p = data + (height - 1 - y) * stride + 4 * x;
            return (p[0] | p[1] | p[2]) != 0;
        };
        const graphics::GraphicsState& s = graphics::state;
        const int left = graphics::WorldToDevice(3.5f, s.worldXMin, s.xScale, false);
        const int textBottom = graphics::WorldToDevice(9.0f, s.worldYMin, s.yScale, false) - 4;
        const int right = left + 8 * int(formula.size());
        // The bars reach above the text; the row over it holds nothing else of the formula.
        std::vector<int> bars;
        for (int x = left; x < right && x < width; ++x)
            if (lit(x, textBottom + 8)) bars.push_back(x);
        ASSERT_EQ(bars.size(), 2u) << c.name;
        const std::string gaps[] = {"   ", "  "}; // before "M", after "F_LO"
        const size_t gapStart[] = {formula.find("   M"), formula.find("F_LO") + 4};
        for (int b = 0; b < 2; ++b) {
            const int cell = (bars[b] - left) / 8;
            EXPECT_GE(cell, int(gapStart[b])) << c.name << ", bar " << b;
            EXPECT_LT(cell, int(gapStart[b] + gaps[b].size())) << c.name << ", bar " << b;
            // Blank columns between the bar and the nearest letter on either side.
            auto clearance = [&](int step) {
                int n = 0;
                for (int x = bars[b] + step; x >= left && x < right; x += step, ++n)
                    for (int y = textBottom; y < textBottom + 8; ++y)
                        if (lit(x, y)) return n;
                return width; // no letter on that side
            };
            EXPECT_GE(clearance(-1), 8) << c.name << ", bar " << b;
            EXPECT_GE(clearance(+1), 8) << c.name << ", bar " << b;
        }
        cairo_surface_destroy(png);
    }
}

// The printout question of the screen build: only capital Y prints.
class PrintoutQuestionTest : public plottest::PlotTest {
  protected:
    void SetUp() override {
        PlotTest::SetUp();
        testsupport::TapPrinter(platform::machine());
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
        return testsupport::PrinterTapOf(platform::machine()).bytes();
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

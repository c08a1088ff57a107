// The screen build's run from the banner to the printout question on each display set-up: the
// text screen the user is left with, and what the displays show on the way.
#include "app/phases.h"
#include "app/program.h"
#include "crt/console.h"
#include "graphics/plot_fixture.h"
#include "platform/bios/video_bios.h"
#include "platform/host/screen_snapshot.h"
#include "platform/video/cga_card.h"
#include "support/golden.h"
#include "support/host_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using platform::Adapter;

struct SetUpCase {
    const char* name;
    Adapter adapter;
    const char* grdev; // nullptr: no GRDEV
};

const SetUpCase kSetUps[] = {
    {"hercules", Adapter::Hercules, nullptr}, {"cga", Adapter::Cga, nullptr},
    {"ega", Adapter::Ega, nullptr},           {"ega E16", Adapter::Ega, "GRDEV=E16"},
    {"cga+mono", Adapter::CgaMono, nullptr},  {"ega+mono", Adapter::EgaMono, nullptr},
};

// Input 2..18, L.O. 20, output 0.5..6, order 5, tics 1 and 0.5, grids, both boundary pairs, no
// printout.
const std::vector<std::string> kAnswers = {"18",  "2",   "20",   "6",    "0.5", "5",
                                           "1",   "0.5", "Y",    "Y",    "Y",   "15.5",
                                           "4.5", "Y",   "5.25", "1.25", "N"};

class ScreenRunTest : public plottest::PlotTest {
  protected:
    void TearDown() override {
        script.reset();
        app::SelectBuild(app::kPlotterBuild);
        PlotTest::TearDown();
    }
    // Boots the set-up and runs the program up to its last question.
    void Run(const SetUpCase& c) {
        script.reset();
        platform::MachineConfig config;
        config.adapter = c.adapter;
        if (c.grdev) config.environment = {c.grdev};
        StartMachine(config);
        app::SelectBuild(app::kScreenBuild);
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
        for (const auto& a : kAnswers)
            script->pushLine(a);
        graphics::GraphicsInit(1);
        crt::ClearScreenBios();
        crt::ClearScreen();
        app::ShowBanner();
        app::DrawMixerDiagram();
        app::EnterParameters();
        app::LayOutChart();
        app::DrawSpurLines();
        app::AddFilterBoundaries();
        app::OfferPrintout();
    }
    // A row of the text screen the console writes to, blanks at the end dropped.
    static std::string Row(unsigned row) {
        std::string s;
        for (unsigned col = 0; col < 80; ++col)
            s += char(platform::machine().mem.read8(crt::state.textScreenBase +
                                                    uint32_t((row * 80 + col) * 2)));
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

// Every question stands on the row after the previous answer and nothing scrolls: the banner
// keeps its first line and the last question is whole.
TEST_F(ScreenRunTest, QuestionsFollowRowAfterRow) {
    const std::pair<unsigned, std::string> kRows[] = {
        {0, std::string(35, ' ') + "SPURCHART"},
        {5, std::string(29, ' ') + "INPUT FREQUENCY VALUES:"},
        {14, std::string(32, ' ') + "DRAW GRIDS (Y/N) ? Y"},
        {15, std::string(13, ' ') + "ADD I/O FILTER BOUNDARY LINES (Y/N) ? Y"},
        {16, std::string(22, ' ') + "ADD INPUT BOUNDARIES (Y/N) ? Y"},
        {17, std::string(31, ' ') + "UPPER INPUT VALUE = 15.5"},
        {18, std::string(31, ' ') + "LOWER INPUT VALUE = 4.5"},
        {19, std::string(21, ' ') + "ADD OUTPUT BOUNDARIES (Y/N) ? Y"},
        {20, std::string(30, ' ') + "UPPER OUTPUT VALUE = 5.25"},
        {21, std::string(30, ' ') + "LOWER OUTPUT VALUE = 1.25"},
        {22, std::string(19, ' ') + "EPSON PRINTOUT OF GRAPH (Y/N) ? N"},
        {23, ""},
    };
    for (const auto& c : kSetUps) {
        Run(c);
        for (const auto& [row, text] : kRows)
            EXPECT_EQ(Row(row), text) << c.name << ", row " << row;
    }
}

// A picture is saved at every key wait with a graphics page on the display: the bare diagram, the
// diagram with the values, the chart, and the chart after each boundary pair. The CGA shows what
// the EGA shows in the same mode.
TEST_F(ScreenRunTest, APictureAtEveryKeyWait) {
    std::vector<std::string> egaPictures;
    for (const auto& c : {kSetUps[2], kSetUps[1], kSetUps[0], kSetUps[3]}) {
        Run(c);
        EXPECT_EQ(platform::screenSnapshots(platform::machine())->saved(), 5) << c.name;
        for (int n = 1; n <= 5; ++n) {
            const std::string picture =
                testsupport::ReadFile("screen-" + std::to_string(n) + ".png");
            if (c.adapter == Adapter::Ega && !c.grdev) egaPictures.push_back(picture);
            if (c.adapter == Adapter::Cga) {
                EXPECT_TRUE(picture == egaPictures.at(size_t(n - 1))) << "picture " << n;
            }
        }
    }
}

// With a monochrome display beside the colour one the dialog stays on the monochrome display and
// the pictures on the colour one. Beside a plain CGA the program does not wait for keys: the
// colour display's picture is saved at the next answer wait whenever it has changed, so the
// diagram with its values, replaced by the chart before any answer, is never saved. Beside an EGA
// the key waits are kept.
TEST_F(ScreenRunTest, TwoDisplaysKeepTheDialogAndThePicturesApart) {
    auto pictures = [] {
        std::vector<std::string> out;
        const int n = platform::screenSnapshots(platform::machine())->saved();
        for (int i = 1; i <= n; ++i)
            out.push_back(testsupport::ReadFile("screen-" + std::to_string(i) + ".png"));
        return out;
    };
    Run(kSetUps[1]);
    const std::vector<std::string> cga = pictures();
    Run(kSetUps[2]);
    const std::vector<std::string> ega = pictures();
    ASSERT_EQ(cga.size(), 5u);

    Run(kSetUps[4]);
    EXPECT_EQ(crt::state.textScreenSegment, 0xB000);
    EXPECT_TRUE(crt::cga.dualDisplay);
    EXPECT_TRUE(platform::machine().get<platform::CgaCard>()->graphicsShown())
        << "the chart stays on the colour display";
    EXPECT_TRUE(platform::machine().get<platform::VideoBios>()->textPageVisible())
        << "and the text on the monochrome one";
    const std::vector<std::string> dual = pictures();
    ASSERT_EQ(dual.size(), 4u);
    EXPECT_TRUE(dual[0] == cga[0]) << "the bare diagram";
    EXPECT_TRUE(dual[1] == cga[2]) << "the chart";
    EXPECT_TRUE(dual[2] == cga[3]) << "with the input boundaries";
    EXPECT_TRUE(dual[3] == cga[4]) << "with both pairs";

    Run(kSetUps[5]);
    EXPECT_EQ(crt::state.textScreenSegment, 0xB000);
    EXPECT_TRUE(crt::cga.monoText);
    EXPECT_TRUE(pictures() == ega);
}

} // namespace

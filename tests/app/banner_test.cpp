/*
 * Draws the start banner and reads the text cells back from video memory, on a Hercules, a CGA and
 * an EGA machine in turn. Each test boots a fresh machine, and the scripted console built on it
 * supplies the typed lines for the test that runs the whole program. The expected cells are worked
 * out from app::kBannerTexts, whose line lengths and title have a check of their own.
 */
#include "app/program.h"
#include "platform/board/board.h"
#include "support/units.h"

#include "ACEUNIT/ACEUNIT.h"
#include "app/parameters.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "hpplot/hpplot.h"
#include "platform/core/machine.h"
#include "platform/runtime/text_input.h"
#include "support/host_script.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

#include <gtest/gtest.h>

#include <memory>

using platform::FarPtr;

namespace {

class BannerTest : public ::testing::TestWithParam<platform::Adapter> {
  protected:
    // The machine has to be up first, since the scripted console is built on platform::machine().
    void SetUp() override {
        platform::MachineConfig c;
        c.adapter = GetParam();
        platform::bootMachine(c);
        testsupport::ResetUnits();
        app::ResetParameters();
        platform::resetTextInput();
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
    }
    // The console goes before the machine it was built on, and the build is put back because the
    // banner test switches it.
    void TearDown() override {
        script.reset();
        platform::shutdownMachine();
        app::SelectBuild(app::kPlotterBuild);
    }
    // One text cell as a word, the attribute in the high byte and the character in the low one.
    // Row 1, column 22 lies at (80 + 22) * 2 = 204.
    uint16_t Cell(unsigned row, unsigned col) {
        uint16_t seg = GetParam() == platform::Adapter::Hercules ? 0xB000 : 0xB800;
        return platform::machine().mem.read16(FarPtr{seg, uint16_t((row * 80 + col) * 2)});
    }
    // The banner as the main body draws it before its pause.
    void DrawBanner() {
        crt::ClearScreenBios();
        crt::ClearScreen();
        app::ShowBanner();
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

TEST_P(BannerTest, RowsColumnsAndAttributesOfEachBuild) {
    for (const app::BuildSettings* b : {&app::kPlotterBuild, &app::kScreenBuild}) {
        app::SelectBuild(*b);
        DrawBanner();
        unsigned lines = b == &app::kPlotterBuild ? 4 : 3;
        for (unsigned row = 0; row < 25; ++row)
            for (unsigned col = 0; col < 80; ++col) {
                // Columns 22 to 57 are 36 wide, the length of a banner line.
                bool banner = row < lines && col >= 22 && col <= 57;
                // The uint8_t cast keeps a character above 0x7F from spreading its sign into the
                // attribute byte.
                uint16_t want =
                    banner ? uint16_t(0x7000 | uint8_t(app::kBannerTexts[row][col - 22])) : 0x0720;
                ASSERT_EQ(Cell(row, col), want)
                    << b->programName << " row " << row << " col " << col;
            }
    }
}

TEST_P(BannerTest, TitleCentredAndEveryLine36) {
    for (const char* t : app::kBannerTexts)
        EXPECT_EQ(std::string(t).size(), 36u) << t;
    // 13 + 9 + 14 = 36, so the odd blank falls on the right.
    EXPECT_EQ(std::string(app::kBannerTexts[0]),
              std::string(13, ' ') + "SPURCHART" + std::string(14, ' '));
}

TEST_P(BannerTest, RunProgramEndsWithAnEmptyScreenAndHomeCursor) {
    // The nine answers, the RETURN for the plotter, no boundaries.
    for (const char* answer : {"100", "10", "70", "50", "0", "3", "10", "10", "N", "", "N"})
        script->pushLine(answer);
    app::RunProgram();
    for (unsigned row = 0; row < 25; ++row)
        for (unsigned col = 0; col < 80; ++col)
            ASSERT_EQ(Cell(row, col), 0x0720);
    // Start values other than 0 show that GetCursor wrote both.
    uint16_t r = 9, c = 9;
    crt::GetCursor(r, c);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(crt::state.currentRow, 0);
    EXPECT_EQ(app::pauseOuterCounter, 30001);
    EXPECT_EQ(app::pauseScratch, 1000);
}

INSTANTIATE_TEST_SUITE_P(Adapters, BannerTest,
                         ::testing::Values(platform::Adapter::Hercules, platform::Adapter::Cga,
                                           platform::Adapter::Ega),
                         [](const testing::TestParamInfo<platform::Adapter>& i) {
                             for (const auto& [name, a] : platform::adapterNames())
                                 if (a == i.param) return name;
                             return std::string("adapter");
                         });

} // namespace

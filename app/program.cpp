/*
 * Runs one chart through a fixed sequence of phases, from banner to cleared screen. The selected
 * build settings decide how many banner rows appear and how the run ends, so SelectBuild has to
 * come before RunProgram.
 */
#include "app/program.h"

#include "app/phases.h"
#include "crt/console.h"
#include "graphics/graphics.h"
#include "platform/core/cpu_pace.h"

namespace app {

const BuildSettings kPlotterBuild{Build::Plotter, "spurpen", 4};
const BuildSettings kScreenBuild{Build::Screen, "spurscope", 3};

volatile int16_t pauseOuterCounter = 0;
volatile int16_t pauseInnerCounter = 0;
volatile int16_t pauseScratch = 0;

namespace {
const BuildSettings* current = &kPlotterBuild;
// What one pass of the inner pause loop costs an 8088: the store, the counter step and test.
constexpr uint32_t kCyclesPerInnerPass = 34;
} // namespace

const BuildSettings& CurrentBuild() {
    return *current;
}
bool PlotterBuild() {
    return CurrentBuild().build == Build::Plotter;
}
// Only the address is kept, so the settings object must outlive the run.
void SelectBuild(const BuildSettings& build) {
    current = &build;
}

void ShowBanner() {
    for (uint16_t row = 0; row < CurrentBuild().bannerLines; ++row)
        crt::WriteCentered(row, strings::CountedString(36, kBannerTexts[row]), kBannerAttribute);
}

// Spends 30000 x 7 x 34 = 7,140,000 cycles; the outer counter ends at 30001, which still fits 16
// bits.
void Pause() {
    pauseOuterCounter = 1;
    while (pauseOuterCounter <= 30000) {
        pauseInnerCounter = 1;
        while (pauseInnerCounter <= 7) {
            pauseScratch = 1000;
            pauseInnerCounter = int16_t(pauseInnerCounter + 1);
        }
        platform::spendCycles(7 * kCyclesPerInnerPass);
        pauseOuterCounter = int16_t(pauseOuterCounter + 1);
    }
}

void RunProgram() {
    graphics::GraphicsInit(1);
    crt::ClearScreenBios();
    crt::ClearScreen();
    ShowBanner();
    Pause();
    DrawMixerDiagram();
    EnterParameters();
    LayOutChart();
    DrawSpurLines();
    AddFilterBoundaries();
    // EndDrawingStep only flushed the plotter's plot, so it is closed here; the screen build had
    // already ended its own.
    if (PlotterBuild())
        graphics::EndPlot();
    else
        OfferPrintout();
    crt::ClearScreenBios();
    crt::ClearScreen();
}

} // namespace app

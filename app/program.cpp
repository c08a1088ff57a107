#include "app/program.h"

#include "app/phases.h"
#include "crt/console.h"
#include "graphics/graphics.h"
#include "platform/core/config.h"
#include "platform/core/cpu_pace.h"
#include "platform/core/machine.h"
#include "platform/host/host_machine.h"
#include "platform/host/terminal.h"
#include "platform/runtime/runtime.h"

#include <cstdio>
#include <memory>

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
void SelectBuild(const BuildSettings& build) {
    current = &build;
}

void ShowBanner() {
    for (uint16_t row = 0; row < CurrentBuild().bannerLines; ++row)
        crt::WriteCentered(row, strings::CountedString(36, kBannerTexts[row]), kBannerAttribute);
}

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
    if (PlotterBuild())
        graphics::EndPlot();
    else
        OfferPrintout();
    crt::ClearScreenBios();
    crt::ClearScreen();
}

int Main(const BuildSettings& build, int argc, char** argv, char** envp) {
    current = &build;
    auto opts = platform::parseOptions(argc, argv, envp);
    if (!opts.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", build.programName, opts.error.c_str(),
                     build.programName);
        return 2;
    }
    if (opts.help) {
        std::fputs(platform::helpText(build.programName).c_str(), stdout);
        return 0;
    }
    if (opts.version) {
        std::printf("%s 1.0.0\n", build.programName);
        return 0;
    }
    std::unique_ptr<platform::TerminalHost> host;
    // The terminal is given back before a message is written, so that the message stays.
    auto giveBack = [&] {
        if (host) host->finish();
        for (const std::string& line : platform::takeHostWarnings())
            std::fprintf(stderr, "%s: %s\n", build.programName, line.c_str());
    };
    auto fail = [&](int code, const char* message) {
        giveBack();
        if (message && *message) std::fprintf(stderr, "%s: %s\n", build.programName, message);
        return code;
    };
    opts.config.personWatching = platform::TerminalHost::atTerminal();
    try {
        platform::Machine& m = platform::bootHostMachine(opts.config);
        host = std::make_unique<platform::TerminalHost>(m);
        RunProgram();
        giveBack();
    } catch (const platform::ProgramExit& e) {
        return fail(e.code(), e.message().c_str());
    } catch (const std::exception& e) {
        return fail(70, e.what());
    } catch (...) {
        return fail(70, "unexpected failure");
    }
    return 0;
}

} // namespace app

#include "app/program.h"

#include "platform/config.h"
#include "platform/machine.h"
#include "platform/runtime.h"

#include <cstdio>

namespace app {

const BuildSettings kPlotterBuild{Build::Plotter, "spurpen"};
const BuildSettings kScreenBuild{Build::Screen, "spurscope"};

namespace {
const BuildSettings* current = &kPlotterBuild;
}

const BuildSettings& CurrentBuild() { return *current; }

void RunProgram() {}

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
    try {
        platform::bootMachine(opts.config);
        RunProgram();
    } catch (const platform::ProgramExit& e) {
        if (!e.message().empty()) std::fprintf(stderr, "%s: %s\n", build.programName, e.message().c_str());
        return e.code();
    }
    return 0;
}

} // namespace app

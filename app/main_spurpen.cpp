#include "app/chart_options.h"
#include "app/program.h"
#include "platform/host/launcher.h"
#include "platform/host/signals.h"

int main(int argc, char** argv, char** envp) {
    // Before anything: a table made without the machine stops at a signal as a run does.
    platform::installSignalHandlers();
    return app::RunFromCommandLine(app::kPlotterBuild, argc, argv,
                                   [envp](int n, char** args, const platform::ProgramOptions& own,
                                          const std::function<void()>& program) {
                                       return platform::launch(app::kPlotterBuild.programName, n,
                                                               args, envp, program, own);
                                   });
}

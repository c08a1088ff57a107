/*
 * Starts the screen build: the command line goes to RunFromCommandLine with a function that, when
 * a run is needed, passes the program and the captured envp to platform::launch.
 */
#include "app/chart_options.h"
#include "app/program.h"
#include "platform/host/launcher.h"

int main(int argc, char** argv, char** envp) {
    return app::RunFromCommandLine(app::kScreenBuild, argc, argv,
                                   [envp](int n, char** args, const platform::ProgramOptions& own,
                                          const std::function<void()>& program) {
                                       return platform::launch(app::kScreenBuild.programName, n,
                                                               args, envp, program, own);
                                   });
}

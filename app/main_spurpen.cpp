#include "app/program.h"
#include "platform/host/launcher.h"

int main(int argc, char** argv, char** envp) {
    app::SelectBuild(app::kPlotterBuild);
    return platform::launch(app::kPlotterBuild.programName, argc, argv, envp, app::RunProgram);
}

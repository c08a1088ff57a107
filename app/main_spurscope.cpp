/*
 * Selects the screen build, then launches RunProgram with the command line as given.
 */
#include "app/program.h"
#include "platform/host/launcher.h"

int main(int argc, char** argv, char** envp) {
    app::SelectBuild(app::kScreenBuild);
    return platform::launch(app::kScreenBuild.programName, argc, argv, envp, app::RunProgram);
}

// The main body shared by both programs, and the build's settings.
#pragma once

namespace app {

enum class Build { Plotter, Screen };

struct BuildSettings {
    Build build;
    const char* programName;
};

extern const BuildSettings kPlotterBuild;
extern const BuildSettings kScreenBuild;

// The settings of the program being run; set once by main.
const BuildSettings& CurrentBuild();
int Main(const BuildSettings& build, int argc, char** argv, char** envp);

void RunProgram();

} // namespace app

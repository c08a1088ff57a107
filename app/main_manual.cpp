// Writes a program's manual page at build time: the page's template with the OPTIONS and
// ENVIRONMENT entries of the program's command-line table filled in.
//   spur_manual PROGRAM TEMPLATE OUTPUT
#include "app/chart_options.h"
#include "app/program.h"
#include "platform/host/options.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Searching goes on behind the inserted text, so a mark inside it is left alone and the loop ends;
// mark must not be empty.
void Replace(std::string& text, const std::string& mark, const std::string& by) {
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size()))
        text.replace(at, mark.size(), by);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: spur_manual PROGRAM TEMPLATE OUTPUT\n");
        return 2;
    }
    const std::string program = argv[1];
    const app::BuildSettings& build =
        program == app::kPlotterBuild.programName ? app::kPlotterBuild : app::kScreenBuild;
    std::ifstream in(argv[2]);
    std::stringstream page;
    page << in.rdbuf();
    // Copying through rdbuf() leaves the state of in alone, so this catches a template that could
    // not be opened; an empty one passes.
    if (!in) {
        std::fprintf(stderr, "spur_manual: cannot read %s\n", argv[2]);
        return 1;
    }
    const platform::ProgramOptions own = app::ProgramOptionsOf(build);
    std::string text = page.str();
    // The line break is part of the mark and goes with it, so the inserted text has to bring its
    // own.
    Replace(text, "@OPTIONS@\n", platform::manOptions(platform::commandLineGroups(own), own.uses));
    Replace(text, "@ENVIRONMENT@\n",
            platform::manEnvironment(platform::environmentVariables(), own.uses));
    std::ofstream out(argv[3]);
    out << text;
    // Closing first flushes the buffer, so a write that fails late still shows in the state tested
    // next.
    out.close();
    if (!out) {
        std::fprintf(stderr, "spur_manual: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}

// How a program of the system runs on Linux: the machine options are read (help, version, or a
// message and exit code 2 for options not understood), the machine is booted with the host's
// parts, the terminal connected when there is one, the program run, and the terminal given back
// on every way out before a message is written. The program's own options, if any, are taken
// out beforehand; programHelp follows the help text of the machine options. Returns the exit code.
#pragma once
#include <functional>
#include <string>

namespace platform {

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program, const std::string& programHelp = {});

} // namespace platform

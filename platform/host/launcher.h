// How a program of the system runs on Linux: the machine options are read (help, version, or a
// message and exit code 2 for options not understood), the machine is booted with the host's
// parts, the terminal connected when there is one, the program run, and the terminal given back
// on every way out before a message is written. The program's own options, if any, are taken
// out beforehand; programHelp follows the help text of the machine options. Then the messages
// (the stop's, the host's notes, a GRDEV that asks for an adapter the machine lacks) and the
// summary of the files written go to standard error. Returns the exit code.
#pragma once
#include <functional>
#include <string>

namespace platform {

// Exit codes of the host beside the system's own: the command line or the output folder, an
// internal failure, a file that could not be written (when the run itself went well).
inline constexpr int kUsageExitCode = 2;
inline constexpr int kInternalFailureExitCode = 70;
inline constexpr int kOutputLostExitCode = 74;

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program, const std::string& programHelp = {});

} // namespace platform

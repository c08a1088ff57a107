// How a program of the system runs on Linux: the machine options are read (help, version, or a
// message and exit code 2 for options not understood), the machine is booted with the host's
// parts, the terminal connected when there is one, the program run, and the terminal given back
// on every way out before a message is written. The program's own options, if any, are taken
// out beforehand; own names them (and what the program uses) for the help text and the
// suggestions for an option not understood. Then the messages
// (the stop's, the host's notes, a GRDEV that asks for an adapter the machine lacks) and the
// summary of the files written go to standard error. Returns the exit code.
#pragma once
#include "platform/core/option_table.h"
#include "platform/core/program_exit.h"

#include <functional>
#include <string>

namespace platform {

// Exit codes of the host beside the system's own (and the command line's, kUsageExitCode): an
// internal failure, a file that could not be written (when the run itself went well).
inline constexpr int kInternalFailureExitCode = 70;
inline constexpr int kOutputLostExitCode = 74;

int launch(const char* programName, int argc, char** argv, char** envp,
           const std::function<void()>& program, const ProgramOptions& own = {});

} // namespace platform

/*
 * Ends the program by throwing ProgramExit, which unwinds the stack to its catcher, and queues
 * host warnings until taken.
 */
#include "platform/core/program_exit.h"

#include <utility>

namespace platform {

namespace {
std::vector<std::string> warnings;
} // namespace

void hostWarning(std::string line) {
    warnings.push_back(std::move(line));
}

std::vector<std::string> takeHostWarnings() {
    return std::exchange(warnings, {});
}

void halt(int code) {
    throw ProgramExit(code, "");
}

// Code 0 becomes 1, so an error never reports success.
void runError(const std::string& message, int code) {
    throw ProgramExit(code == 0 ? 1 : code, message);
}

void stopByCtrlC() {
    throw ProgramExit(kCtrlCExitCode, "stopped by Ctrl-C");
}

} // namespace platform

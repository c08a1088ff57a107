/*
 * Ends a run by throwing ProgramExit, so destructors run on the way to the catcher, and queues
 * warning lines until they are taken.
 */
#include "platform/core/program_exit.h"

#include "platform/core/output_file.h"

#include <utility>

namespace platform {

namespace {
std::vector<std::string> warnings;
} // namespace

void hostWarning(std::string line) {
    warnings.push_back(std::move(line));
}

std::vector<std::string> takeHostWarnings() {
    // Leaves the list empty, so a second call returns only lines added since.
    return std::exchange(warnings, {});
}

void halt(int code) {
    throw ProgramExit(code, "");
}

void runError(const std::string& message, int code) {
    // Code 0 becomes 1, so an error never carries the success code.
    throw ProgramExit(code == 0 ? 1 : code, message);
}

const char* stopMessage(int exitCode) {
    switch (exitCode) {
    case kSigintExitCode:
        return "stopped by Ctrl-C";
    case kSigtermExitCode:
        return "stopped by SIGTERM";
    case kSighupExitCode:
        return "stopped by SIGHUP";
    default:
        return nullptr;
    }
}

void stopByCtrlC() {
    markRunStopped(); // files closed as the program unwinds are cut short
    throw ProgramExit(kCtrlCExitCode, "stopped by Ctrl-C");
}

} // namespace platform

// The command line of the programs: the machine options, the help text.
#pragma once
#include "platform/core/config.h"

#include <string>

namespace platform {

struct ParsedOptions {
    MachineConfig config;
    bool help = false;
    bool version = false;
    bool quiet = false; // no transcript of an answers-file run on standard output
    std::string error;  // not empty: the command line was not understood
};

// Reads the machine options; the host environment becomes the DOS environment.
ParsedOptions parseOptions(int argc, const char* const* argv, const char* const* envp);
std::string helpText(const std::string& program);
// When GRDEV asks for an adapter the machine does not have (a Hercules card, the EGA in 16
// colours): one line naming the mismatch and the --adapter that fits; otherwise empty.
std::string adapterMismatch(const MachineConfig& config);

} // namespace platform

// The command line of the programs: the machine options, the help text, the manual's lists.
#pragma once
#include "platform/core/config.h"
#include "platform/core/option_table.h"

#include <string>
#include <vector>

namespace platform {

struct ParsedOptions {
    MachineConfig config;
    bool help = false;
    bool version = false;
    bool quiet = false; // no transcript of an answers-file run on standard output
    std::string error;  // not empty: the command line was not understood
};

// The options of the virtual PC, every program's.
const OptionGroup& machineOptions();
// The environment variables the programs read.
const std::vector<EnvironmentSpec>& environmentVariables();
// The machine's options followed by the program's own groups.
std::vector<OptionGroup> commandLineGroups(const ProgramOptions& own);

// Reads the machine options; the host environment becomes the DOS environment. The program's
// own options have been taken out before; they are named in the suggestions for an option not
// understood.
ParsedOptions parseOptions(int argc, const char* const* argv, const char* const* envp,
                           const ProgramOptions& own = {});
std::string helpText(const std::string& program, const ProgramOptions& own = {});
// When GRDEV asks for an adapter the machine does not have (a Hercules card, the EGA in 16
// colours): one line naming the mismatch and the --adapter that fits; otherwise empty.
std::string adapterMismatch(const MachineConfig& config);

} // namespace platform

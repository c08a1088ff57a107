// The command line of the programs: the machine options, the help text, the manual's lists.
#pragma once
#include "platform/core/config.h"
#include "platform/core/option_table.h"
#include "platform/host/host_options.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ParsedOptions {
    MachineConfig config; // its clock policy is set by the launcher (clockPolicy)
    HostOptions host;
    bool help = false;
    bool version = false;
    std::string error; // not empty: the command line was not understood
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
// What an attachment named on the command line is ("plotter", "none", "absent", "pty",
// "tty:PATH"); nothing when the name is none of these.
std::optional<SerialAttachment> serialAttachmentNamed(const std::string& name);

// The clock the machine should run on: the host's when it is asked for (--real-time), when a
// person watches (answers typed at a terminal) or when a host peer (pty, tty) is on a serial
// port, since they can all notice how long a wait takes; else the machine's own.
ClockPolicy clockPolicy(const HostOptions& host, bool personWatching, const MachineConfig& config);

std::string helpText(const std::string& program, const ProgramOptions& own = {});
// When GRDEV asks for an adapter the machine does not have (a Hercules card, the EGA in 16
// colours): one line naming the mismatch and the --adapter that fits; otherwise empty.
std::string adapterMismatch(const MachineConfig& config);

} // namespace platform

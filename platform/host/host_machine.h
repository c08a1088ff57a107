// A machine as the programs run it on Linux: the board with the host's parts, serial ports that
// reach a pseudo-terminal or a real serial device, and the saver of the graphics screen's
// pictures at each wait for a key.
#pragma once
#include "platform/board/board.h"
#include "platform/host/host_options.h"

namespace platform {

// The host's parts for the board.
HostParts hostParts(const HostOptions& options = {});
// bootMachine with the host's parts.
Machine& bootHostMachine(const MachineConfig& config, const HostOptions& options = {});

} // namespace platform

/*
 * Gives the board a factory for serial links and a fitting step that adds the screen snapshots,
 * then boots the machine with both.
 */
#include "platform/host/host_machine.h"

#include "platform/host/screen_snapshot.h"
#include "platform/host/serial_link_host.h"

namespace platform {

HostParts hostParts() {
    HostParts parts;
    parts.serialLink = [](Machine& m, const std::string& what,
                          int com) -> std::unique_ptr<SerialLink> {
        if (what == "pty")
            return HostSerialLink::openPseudoTerminal(m, "COM" + std::to_string(com));
        // Tests for the prefix: "tty:/dev/ttyS0" opens /dev/ttyS0, and other text yields no link.
        if (what.rfind("tty:", 0) == 0) return HostSerialLink::openDevice(m, what.substr(4));
        return nullptr;
    };
    parts.fit = [](Machine& m) { m.make<ScreenSnapshots>(m); };
    return parts;
}

Machine& bootHostMachine(const MachineConfig& config) {
    return bootMachine(config, hostParts());
}

} // namespace platform

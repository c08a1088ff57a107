/*
 * Turns the host options into the hooks a machine is booted with: one opens the host side of a
 * serial port, the other adds the screen snapshots and the printing note.
 */
#include "platform/host/host_machine.h"

#include "platform/host/printing_note.h"
#include "platform/host/screen_snapshot.h"
#include "platform/host/serial_link_host.h"

namespace platform {

HostParts hostParts(const HostOptions& options) {
    HostParts parts;
    parts.serialLink = [](Machine& m, const SerialAttachment& what,
                          int com) -> std::unique_ptr<SerialLink> {
        if (what.kind == SerialAttachment::Kind::Pty)
            return HostSerialLink::openPseudoTerminal(m, "COM" + std::to_string(com));
        if (what.kind == SerialAttachment::Kind::Tty)
            return HostSerialLink::openDevice(m, what.path);
        return nullptr;
    };
    // Copied so that the hook holds the flag itself and not a reference to options, which may be
    // gone when it runs.
    const bool raw = options.rawPictures;
    parts.fit = [raw](Machine& m) {
        m.make<ScreenSnapshots>(m, raw);
        m.make<PrintingNote>(m);
    };
    return parts;
}

Machine& bootHostMachine(const MachineConfig& config, const HostOptions& options) {
    return bootMachine(config, hostParts(options));
}

} // namespace platform

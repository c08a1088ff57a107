/*
 * Assembles the machine in order: the printer is fitted first because installBios() takes it, and
 * the host's optional parts come last.
 */
#include "platform/board/board.h"

#include "platform/bios/bios.h"
#include "platform/board/printer_cable.h"
#include "platform/dos/dos.h"

namespace platform {

Machine& bootMachine(const MachineConfig& config, const HostParts& host) {
    Machine& m = newMachine(config);
    installBios(m, fitPrinter(m));
    installDisplay(m);
    installDos(m);
    installSerial(m, host);
    if (host.fit) host.fit(m);
    return m;
}

} // namespace platform

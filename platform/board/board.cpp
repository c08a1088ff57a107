#include "platform/board/board.h"

#include "platform/bios/bios.h"
#include "platform/core/output_file.h"
#include "platform/devices/printer.h"
#include "platform/dos/dos.h"

namespace platform {

namespace {

// The printer on LPT1: printer.prn in the output folder unless the configuration names a file.
Printer& fitPrinter(Machine& m) {
    const MachineConfig& c = m.config();
    auto named = c.extra.find("printer");
    return m.make<Printer>(
        outputPath(c.outputDir, named != c.extra.end() ? named->second : "printer.prn"));
}

} // namespace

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

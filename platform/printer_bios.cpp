/*
 * Answers interrupt 17h for one printer whose output goes to a file. The installer works out the
 * file's path, makes the printer and hooks the service; a call then picks its action from AH and
 * returns the printer's status byte in AH. An AH above 2 leaves the registers as they were.
 */
#include "platform/printer_bios.h"

#include <filesystem>

namespace platform {

namespace {
// An absent printer answers every call with a time-out.
constexpr uint8_t kAbsentPrinter = kPrinterTimeOut | kPrinterIoError;
} // namespace

void PrinterBios::call(Registers& r) {
    // DX is the printer number. Only printer 0 is fitted, so a call for another one writes
    // nothing.
    if (r.dx != 0) {
        r.setAh(kAbsentPrinter);
        return;
    }
    switch (r.ah()) {
    case 0x00:
        r.setAh(printer_.write(r.al()));
        break;
    case 0x01:
        r.setAh(printer_.initialize());
        break;
    case 0x02:
        r.setAh(printer_.status());
        break;
    default:
        break;
    }
}

void installPrinterBios(Machine& m) {
    const MachineConfig& c = m.config();
    auto named = c.extra.find("printer");
    std::filesystem::path file = named != c.extra.end() ? named->second : "printer.prn";
    // An absolute path is taken as it stands; a relative one, the default name included, goes
    // under the output directory.
    if (file.is_relative()) file = std::filesystem::path(c.outputDir) / file;
    Printer& printer = m.make<Printer>(file.string());
    PrinterBios& bios = m.make<PrinterBios>(printer);
    m.installService(0x17, [&bios](Registers& r) { bios.call(r); });
}

} // namespace platform

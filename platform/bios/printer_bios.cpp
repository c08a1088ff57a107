/*
 * Passes INT 17h calls to the printer port and returns its status in AH; a DX other than 0 gets
 * the absent status without touching the port.
 */
#include "platform/bios/printer_bios.h"

namespace platform {

namespace {
// An absent printer answers every call with a time-out.
constexpr uint8_t kAbsentPrinter = kPrinterTimeOut | kPrinterIoError;
} // namespace

void PrinterBios::call(Registers& r) {
    if (r.dx != 0) {
        r.setAh(kAbsentPrinter);
        return;
    }
    switch (r.ah()) {
    case 0x00:
        r.setAh(printer_.write(r.al()));
        // Counted and reported whatever status the write returned.
        ++printed_;
        if (watcher_) watcher_();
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

void installPrinterBios(Machine& m, PrinterPort& lpt1) {
    PrinterBios& bios = m.make<PrinterBios>(lpt1);
    m.installService(0x17, [&bios](Registers& r) { bios.call(r); });
}

} // namespace platform

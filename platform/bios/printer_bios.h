// The printer BIOS (INT 17h) of the virtual PC: function 00h prints AL, 01h initialises the
// printer, 02h reads its status; AH returns the status. DX is the printer number: only printer 0
// (LPT1) is fitted.
#pragma once
#include "platform/chips/printer_port.h"
#include "platform/core/machine.h"

#include <functional>

namespace platform {

class PrinterBios {
  public:
    explicit PrinterBios(PrinterPort& printer) : printer_(printer) {}
    void call(Registers& r);
    // How many bytes the system has printed so far.
    uint64_t bytesPrinted() const { return printed_; }
    // Told of every byte printed (the host's note while the printer prints).
    void watch(std::function<void()> printed) { watcher_ = std::move(printed); }

  private:
    PrinterPort& printer_;
    uint64_t printed_ = 0;
    std::function<void()> watcher_;
};

// INT 17h on what LPT1 is connected to; called by installBios.
void installPrinterBios(Machine& m, PrinterPort& lpt1);

} // namespace platform

// The printer BIOS (INT 17h) of the virtual PC: function 00h prints AL, 01h initialises the
// printer, 02h reads its status; AH returns the status. DX is the printer number: only printer 0
// (LPT1) is fitted.
#pragma once
#include "platform/chips/printer_port.h"
#include "platform/core/machine.h"

namespace platform {

class PrinterBios {
  public:
    explicit PrinterBios(PrinterPort& printer) : printer_(printer) {}
    void call(Registers& r);

  private:
    PrinterPort& printer_;
};

// INT 17h on what LPT1 is connected to; called by installBios.
void installPrinterBios(Machine& m, PrinterPort& lpt1);

} // namespace platform

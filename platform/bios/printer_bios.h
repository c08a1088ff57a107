// The printer BIOS (INT 17h) of the virtual PC: function 00h prints AL, 01h initialises the
// printer, 02h reads its status; AH returns the status. DX is the printer number: only printer 0
// (LPT1) is fitted.
#pragma once
#include "platform/core/machine.h"
#include "platform/devices/printer.h"

namespace platform {

class PrinterBios {
  public:
    explicit PrinterBios(Printer& printer) : printer_(printer) {}
    void call(Registers& r);

  private:
    Printer& printer_;
};

// The printer on LPT1 and INT 17h; called by installBios.
void installPrinterBios(Machine& m);

} // namespace platform

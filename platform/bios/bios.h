// The BIOS of the virtual PC: its data area, ROM font and signature, and the services INT 10h
// (video), 16h (keyboard), 17h (printer) and 1Ah (time of day).
#pragma once
#include "platform/chips/printer_port.h"
#include "platform/core/machine.h"

namespace platform {

// Fits the BIOS; its printer services drive what LPT1 is connected to.
void installBios(Machine& m, PrinterPort& lpt1);

} // namespace platform

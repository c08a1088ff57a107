// What the printer port (LPT1) of the virtual PC is connected to: the BIOS puts a byte on the
// wire, pulses the initialise line and reads the status lines back, as the BIOS status bits.
#pragma once
#include <cstdint>

namespace platform {

// BIOS printer status bits (INT 17h, AH).
inline constexpr uint8_t kPrinterTimeOut = 0x01;
inline constexpr uint8_t kPrinterIoError = 0x08;
inline constexpr uint8_t kPrinterSelected = 0x10;
inline constexpr uint8_t kPrinterOutOfPaper = 0x20;
inline constexpr uint8_t kPrinterNotBusy = 0x80;

class PrinterPort {
  public:
    virtual ~PrinterPort() = default;
    // A byte on the wire; returns the status after it.
    virtual uint8_t write(uint8_t b) = 0;
    // The initialise line; returns the status after it.
    virtual uint8_t initialize() = 0;
    virtual uint8_t status() const = 0;
};

} // namespace platform

// The printer on LPT1 of the virtual PC, as the BIOS sees it at the port (the status lines of the
// IBM PC technical reference's parallel printer adapter): every byte it takes is handed on down the
// cable to what is attached (the built-in printer, a file of the host, or a printer device of the
// host); it keeps none itself.
#pragma once
#include "platform/chips/printer_port.h"

#include <cstdint>

namespace platform {

// What hangs on the cable: it takes the bytes in order; finish() is the end of the run (nothing
// more will come).
class PrinterLink {
  public:
    virtual ~PrinterLink() = default;
    virtual void receive(uint8_t b) = 0;
    virtual void finish() {}
};

class Printer final : public PrinterPort {
  public:
    enum class Condition { Ready, OffLine, OutOfPaper };

    // A byte on the wire: taken when the printer is ready. Returns the status after it; a printer
    // that is not ready takes nothing and the status carries the time-out bit.
    uint8_t write(uint8_t b) override;
    // The initialise line: the printer keeps what it has printed.
    uint8_t initialize() override { return status(); }
    uint8_t status() const override;

    void setCondition(Condition c) { condition_ = c; }
    Condition condition() const { return condition_; }
    // The cable: nullptr leaves nothing on it (the bytes are lost).
    void attach(PrinterLink* link) { link_ = link; }
    PrinterLink* link() const { return link_; }

  private:
    PrinterLink* link_ = nullptr;
    Condition condition_ = Condition::Ready;
};

} // namespace platform

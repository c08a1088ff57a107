/*
 * Maps the printer's condition to port status bits, and passes a byte down the cable only in the
 * Ready condition.
 */
#include "platform/devices/printer.h"

namespace platform {

uint8_t Printer::status() const {
    switch (condition_) {
    case Condition::Ready:
        return kPrinterNotBusy | kPrinterSelected;
    case Condition::OffLine:
        return kPrinterIoError;
    case Condition::OutOfPaper:
        return kPrinterOutOfPaper | kPrinterIoError;
    }
    // Reached only by a value outside the enumerators.
    return kPrinterIoError;
}

uint8_t Printer::write(uint8_t b) {
    if (condition_ != Condition::Ready) return uint8_t(status() | kPrinterTimeOut);
    if (link_) link_->receive(b);
    // Read after receive, so a condition changed during that call shows in the result.
    return status();
}

} // namespace platform

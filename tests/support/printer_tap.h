// The bytes the printer on LPT1 takes, as a test reads them: a link of the test's own put in front
// of the printer's cable, which still gets every byte. The printer itself keeps none.
#pragma once
#include "platform/core/machine.h"
#include "platform/devices/printer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class PrinterTap final : public platform::PrinterLink {
  public:
    explicit PrinterTap(platform::Printer& printer) : next_(printer.link()) {
        printer.attach(this);
    }
    void receive(uint8_t b) override {
        bytes_.push_back(b);
        if (next_) next_->receive(b);
    }
    void finish() override {
        if (next_) next_->finish();
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return {bytes_.begin(), bytes_.end()}; }

  private:
    platform::PrinterLink* next_;
    std::vector<uint8_t> bytes_;
};

// A tap on the printer of the machine, made by the machine and living as long as it: the bytes
// from now on.
inline PrinterTap& TapPrinter(platform::Machine& m) {
    return m.make<PrinterTap>(*m.get<platform::Printer>());
}
// The tap put on the machine's printer.
inline const PrinterTap& PrinterTapOf(platform::Machine& m) {
    return *m.get<PrinterTap>();
}

} // namespace testsupport

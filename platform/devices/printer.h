// The printer on LPT1 of the virtual PC: every byte it takes is kept and written to a host file
// (printer.prn in the output folder unless the configuration names another file).
#pragma once
#include "platform/chips/printer_port.h"
#include "platform/core/output_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Printer final : public PrinterPort {
  public:
    enum class Condition { Ready, OffLine, OutOfPaper };

    explicit Printer(std::string path) : path_(std::move(path)) {}

    // A byte on the wire: taken when the printer is ready. Returns the status after it; a printer
    // that is not ready takes nothing and the status carries the time-out bit.
    uint8_t write(uint8_t b) override;
    // The initialise line: the printer keeps what it has printed.
    uint8_t initialize() override { return status(); }
    uint8_t status() const override;

    void setCondition(Condition c) { condition_ = c; }
    Condition condition() const { return condition_; }
    // Everything printed since the machine started.
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    // Created at the first byte, so a run that prints nothing leaves no file; closed when the
    // printer goes with its machine.
    std::unique_ptr<OutputFile> file_;
    std::vector<uint8_t> bytes_;
    Condition condition_ = Condition::Ready;
};

} // namespace platform

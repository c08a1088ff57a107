// What hangs on LPT1 of the virtual PC, as the configuration says: the built-in Epson FX printer
// with the bytes also kept in a file, a file alone, or a printer device of the host.
#pragma once
#include "platform/core/machine.h"
#include "platform/devices/epson_fx.h"
#include "platform/devices/printer_stream.h"
#include "platform/devices/printout_files.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PrinterCable final : public PrinterLink {
  public:
    // The built-in printer: the bytes into bytesPath, the sheets into printout.* in folder.
    PrinterCable(const std::string& bytesPath, const std::string& folder);
    // The bytes alone, into a file or a device already opened.
    explicit PrinterCable(std::unique_ptr<PrinterStream> stream);
    // Finishes, when that was not done.
    ~PrinterCable() override;

    void receive(uint8_t b) override;
    // The end of the run: the last sheet comes out, every file is closed, and report() goes to
    // the person at the host.
    void finish() override;

    // One line for each kind of byte or sequence the built-in printer did not understand, with
    // the offset of its first occurrence in the stream (nothing for a file or device, whose
    // printer may know more).
    std::vector<std::string> report() const;

  private:
    std::unique_ptr<PrinterStream> stream_;
    std::unique_ptr<PrintoutFiles> files_;
    // Reads the stream also for a file or a device, to hand the bytes to the system at the end
    // of each page; draws only for the built-in printer.
    std::unique_ptr<EpsonFx> printer_;
    int sheetsOut_ = 0;
    bool finished_ = false;
};

// The printer on LPT1 with its cable as the configuration says. A printer device that cannot be
// opened ends the program with a message.
Printer& fitPrinter(Machine& m);

} // namespace platform

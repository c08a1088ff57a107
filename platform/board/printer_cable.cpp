/*
 * Passes each byte sent to the printer both to a stream, which keeps or forwards it, and to an
 * Epson interpreter, which follows the pages. A sheet coming out of the interpreter flushes the
 * stream. Finishing closes both and then turns what the interpreter did not understand into host
 * warnings. The fitting function picks the form of cable from the configuration and plugs it into
 * the port.
 */
#include "platform/board/printer_cable.h"

#include "platform/bios/rom_font.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"

namespace platform {

PrinterCable::PrinterCable(const std::string& bytesPath, const std::string& folder)
    : stream_(std::make_unique<PrinterStream>(bytesPath)),
      files_(std::make_unique<PrintoutFiles>(folder)),
      printer_(std::make_unique<EpsonFx>(romFont8x8(), files_.get())) {}

PrinterCable::PrinterCable(std::unique_ptr<PrinterStream> stream)
    : stream_(std::move(stream)), printer_(std::make_unique<EpsonFx>(romFont8x8())) {}

PrinterCable::~PrinterCable() {
    finish();
}

void PrinterCable::receive(uint8_t b) {
    stream_->receive(b);
    printer_->receive(b);
    // The stream already holds the byte that ended the page, so the flush includes it.
    if (printer_->sheetsOut() != sheetsOut_) {
        sheetsOut_ = printer_->sheetsOut();
        stream_->flush();
    }
}

void PrinterCable::finish() {
    // The destructor calls this again after an explicit finish; the flag keeps the warnings from
    // appearing twice.
    if (finished_) return;
    finished_ = true;
    stream_->finish();
    printer_->finish();
    for (std::string& line : report())
        hostWarning(std::move(line));
}

std::vector<std::string> PrinterCable::report() const {
    std::vector<std::string> lines;
    // Only the built-in printer has files_, so its absence marks a plain file or device.
    if (!files_) return lines;
    for (const EpsonFx::Unrecognised& u : printer_->unrecognised()) {
        std::string line = "the printer did not understand " + u.what + " at byte " +
                           std::to_string(u.firstOffset) + " of " + stream_->path();
        if (u.count > 1) line += " (" + std::to_string(u.count) + " times in all)";
        lines.push_back(line);
    }
    return lines;
}

Printer& fitPrinter(Machine& m) {
    const MachineConfig& c = m.config();
    Printer& port = m.make<Printer>();
    // Stays null for any other setting, and the port is then attached to nothing.
    PrinterCable* cable = nullptr;
    switch (c.printer) {
    case PrinterAttachment::Builtin:
        cable = &m.make<PrinterCable>(outputPath(c.outputDir, c.printerPath), c.outputDir);
        break;
    case PrinterAttachment::File:
        cable = &m.make<PrinterCable>(
            std::make_unique<PrinterStream>(outputPath(c.outputDir, c.printerPath)));
        break;
    case PrinterAttachment::Device: {
        std::string error;
        auto stream = PrinterStream::toDevice(c.printerPath, error);
        if (!stream) runError(error, kUsageExitCode);
        cable = &m.make<PrinterCable>(std::move(stream));
        break;
    }
    }
    port.attach(cable);
    return port;
}

} // namespace platform

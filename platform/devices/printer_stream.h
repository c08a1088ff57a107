// The printer port's bytes as they were sent, on the host: into a file (made at the first byte,
// so that a run that prints nothing leaves none) or to a printer device opened at once. They go
// out through the checked output file, handed to the system when its buffer is full, when asked
// (at the end of each page) and at the end of the run.
#pragma once
#include "platform/core/output_file.h"
#include "platform/devices/printer.h"

#include <memory>
#include <string>

namespace platform {

class PrinterStream final : public PrinterLink {
  public:
    // A file: created or emptied at the first byte.
    explicit PrinterStream(std::string path) : path_(std::move(path)) {}
    // A device: opened for writing now, never created. Null with the message in error when it
    // cannot be opened.
    static std::unique_ptr<PrinterStream> toDevice(const std::string& path, std::string& error);

    void receive(uint8_t b) override;
    // Hands what is buffered to the system.
    void flush();
    // Closes the file.
    void finish() override;

    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::unique_ptr<OutputFile> file_;
};

} // namespace platform

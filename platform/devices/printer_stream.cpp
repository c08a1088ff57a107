#include "platform/devices/printer_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<PrinterStream> PrinterStream::toDevice(const std::string& path,
                                                       std::string& error) {
    // Opened once, and a device that is not there does not become a new file of that name.
    auto stream = std::make_unique<PrinterStream>(path);
    stream->file_ = std::make_unique<OutputFile>(path, OutputFile::Target::Device);
    if (stream->file_->ok()) return stream;
    error = "cannot open the printer device " + path + ": " + stream->file_->reason();
    return nullptr;
}

void PrinterStream::receive(uint8_t b) {
    if (!file_) file_ = std::make_unique<OutputFile>(path_, OutputFile::Target::Stream);
    file_->put(b);
}

void PrinterStream::flush() {
    if (file_) file_->flush();
}

void PrinterStream::finish() {
    if (file_) file_->close();
}

} // namespace platform

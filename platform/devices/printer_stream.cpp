/*
 * Passes the printer port's bytes to an output file. For a plain path the file is made by the
 * first receive, while toDevice makes it up front, so flush and finish have nothing to do until
 * one exists.
 */
#include "platform/devices/printer_stream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

std::unique_ptr<PrinterStream> PrinterStream::toDevice(const std::string& path,
                                                       std::string& error) {
    // A device that is not there must not become a new file of that name.
    int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open the printer device " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    ::close(fd);
    auto stream = std::make_unique<PrinterStream>(path);
    stream->file_ = std::make_unique<OutputFile>(path);
    // An empty error means success, so a message left from an earlier call is cleared as well.
    error = stream->file_->ok()
                ? ""
                : "cannot open the printer device " + path + ": " + stream->file_->reason();
    return error.empty() ? std::move(stream) : nullptr;
}

void PrinterStream::receive(uint8_t b) {
    if (!file_) file_ = std::make_unique<OutputFile>(path_);
    file_->write(&b, 1);
}

void PrinterStream::flush() {
    if (file_) file_->flush();
}

void PrinterStream::finish() {
    if (file_) file_->close();
}

} // namespace platform

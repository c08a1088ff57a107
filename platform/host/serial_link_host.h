// A serial port connected to the host: a real serial device (tty:PATH), set through termios from
// what the system programs into the UART, or a pseudo-terminal (pty) whose other end another
// program opens. What arrives is read at the machine's idle polls, where the wait also sleeps on
// the descriptor. A line that closes ends the program.
#pragma once
#include "platform/chips/serial_link.h"
#include "platform/core/machine.h"

#include <string>

namespace platform {

class HostSerialLink final : public SerialLink, public HostPoller {
  public:
    // Opens the device; a failure ends the program with a message.
    static std::unique_ptr<HostSerialLink> openDevice(Machine& m, const std::string& path);
    // Opens a new pseudo-terminal and tells its path on standard error under the port's name.
    static std::unique_ptr<HostSerialLink> openPseudoTerminal(Machine& m,
                                                              const std::string& portName);
    ~HostSerialLink() override;

    void transmit(uint8_t byte) override;
    void configure(const LineSettings& s) override;
    void poll(int64_t waitMicros) override;

    // The path of the device, or of the pseudo-terminal's far end.
    const std::string& path() const { return path_; }

  private:
    HostSerialLink(Machine& m, int fd, std::string path, bool pseudo);
    [[noreturn]] void lineClosed();

    Machine& m_;
    int fd_;
    std::string path_;
    bool pseudo_;
    bool farSideSeen_ = false; // a pseudo-terminal hangs up until its far end is opened
};

} // namespace platform

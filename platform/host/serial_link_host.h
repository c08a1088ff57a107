// A serial port connected to the host: a real serial device (tty:PATH), set through termios from
// what the system programs into the UART, or a pseudo-terminal (pty) whose other end another
// program opens. What arrives is read at the machine's idle polls, where the wait also sleeps on
// the descriptor. A line that closes ends the program.
#pragma once
#include "platform/chips/serial_link.h"
#include "platform/core/machine.h"

#include <chrono>
#include <optional>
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
    // DTR dropping closes the port: everything sent is taken by the far end first.
    void modemControl(bool dtr, bool rts) override;
    void poll(int64_t waitMicros) override;

    // The path of the device, or of the pseudo-terminal's far end.
    const std::string& path() const { return path_; }

  private:
    HostSerialLink(Machine& m, int fd, std::string path, bool pseudo, std::string portName);
    [[noreturn]] void lineClosed();
    // Waits until what was sent has been taken: a real line until it has left (tcdrain), a
    // pseudo-terminal until its far end has read it, within a bounded time (a note at the end of
    // the run says what was lost).
    void drain();
    // The note line names the pseudo-terminal while the system waits for the plotter.
    void noteWaiting(bool waiting);

    Machine& m_;
    int fd_;
    std::string path_, portName_;
    bool pseudo_;
    bool farSideSeen_ = false; // a pseudo-terminal hangs up until its far end is opened
    bool sentSinceDrain_ = false;
    bool dtrOn_ = false;
    bool noted_ = false;
    long saved_ = -1; // the slot of the device's settings as found
    std::optional<std::chrono::steady_clock::time_point> awaitingSince_;
};

} // namespace platform

#include "platform/host/serial_link_host.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/host/signals.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace platform {

namespace {

speed_t speedFor(long baud) {
    static const struct {
        long baud;
        speed_t code;
    } table[] = {{50, B50},       {75, B75},        {110, B110},   {134, B134},     {150, B150},
                 {200, B200},     {300, B300},      {600, B600},   {1200, B1200},   {1800, B1800},
                 {2400, B2400},   {4800, B4800},    {9600, B9600}, {19200, B19200}, {38400, B38400},
                 {57600, B57600}, {115200, B115200}};
    speed_t best = B50;
    long bestDiff = -1;
    for (auto& e : table) {
        long d = e.baud > baud ? e.baud - baud : baud - e.baud;
        if (bestDiff < 0 || d < bestDiff) {
            bestDiff = d;
            best = e.code;
        }
    }
    return best;
}

std::string errorText() {
    return std::strerror(errno);
}

// How long the far end of a pseudo-terminal gets to read what was sent before the line closes,
// and how long the system waits for an answer before the note names the line.
constexpr auto kDrainLimit = std::chrono::seconds(5);
constexpr auto kNoteAfter = std::chrono::milliseconds(700);

// The settings of the serial devices as they were found, put back when they close, also by a
// signal that ends the process (only async-signal-safe calls there).
struct SavedDevice {
    volatile std::sig_atomic_t active = 0;
    int fd = -1;
    termios mode{};
};
SavedDevice savedDevices[2];

void restoreSerialDevices() {
    for (SavedDevice& d : savedDevices)
        if (d.active) {
            d.active = 0;
            tcsetattr(d.fd, TCSANOW, &d.mode);
        }
}

} // namespace

HostSerialLink::HostSerialLink(Machine& m, int fd, std::string path, bool pseudo,
                               std::string portName)
    : m_(m), fd_(fd), path_(std::move(path)), portName_(std::move(portName)), pseudo_(pseudo) {
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
        if (!pseudo_)
            for (SavedDevice& d : savedDevices)
                if (!d.active) {
                    d.fd = fd_;
                    d.mode = t;
                    d.active = 1;
                    saved_ = &d - savedDevices;
                    addRestoreAction(restoreSerialDevices);
                    break;
                }
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSANOW, &t);
    }
    m_.addPoller(this);
}

HostSerialLink::~HostSerialLink() {
    m_.removePoller(this);
    drain();
    if (saved_ >= 0) {
        SavedDevice& d = savedDevices[saved_];
        if (d.active) {
            tcsetattr(fd_, TCSANOW, &d.mode);
            d.active = 0;
        }
    }
    ::close(fd_);
}

void HostSerialLink::drain() {
    if (!sentSinceDrain_) return;
    sentSinceDrain_ = false;
    if (!pseudo_) {
        tcdrain(fd_); // a real line: until the last character has left
        return;
    }
    if (!farSideSeen_) return; // nobody ever opened the far end: what was sent is lost already
    // A pseudo-terminal drops what its far end has not read when this end closes: wait until
    // the far end's input queue is empty (three looks in a row, for what is still on its way).
    int far = ::open(path_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (far < 0) return;
    const auto end = std::chrono::steady_clock::now() + kDrainLimit;
    int emptyLooks = 0, left = 0;
    while (emptyLooks < 3) {
        if (ioctl(far, FIONREAD, &left) != 0) break;
        emptyLooks = left == 0 ? emptyLooks + 1 : 0;
        // Past the time, or a stop asked for meanwhile: what is left is lost, and said so.
        if (left > 0 && (std::chrono::steady_clock::now() > end || pendingStop() != 0)) {
            recordOutputLoss(portName_ + " (" + path_ + ")",
                             "the program on it did not read the last " + std::to_string(left) +
                                 " characters sent");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(far);
}

void HostSerialLink::modemControl(bool dtr, bool) {
    if (dtrOn_ && !dtr) drain(); // the port is closed: what was sent reaches the far end first
    dtrOn_ = dtr;
}

void HostSerialLink::noteWaiting(bool waiting) {
    auto* kb = m_.get<KeyboardBios>();
    ConsoleHost* host = kb ? kb->host() : nullptr;
    if (!host || waiting == noted_) return;
    noted_ = waiting;
    host->note(waiting ? "[" + portName_ + ": waiting for the plotter on " + path_ + "]" : "");
}

std::unique_ptr<HostSerialLink> HostSerialLink::openDevice(Machine& m, const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    // As a printer device that cannot be opened: the command line names no usable device.
    if (fd < 0) runError("cannot open serial device " + path + ": " + errorText(), kUsageExitCode);
    if (!isatty(fd)) {
        ::close(fd);
        runError("cannot use " + path + " as a serial line: not a terminal device", kUsageExitCode);
    }
    return std::unique_ptr<HostSerialLink>(new HostSerialLink(m, fd, path, false, path));
}

std::unique_ptr<HostSerialLink> HostSerialLink::openPseudoTerminal(Machine& m,
                                                                   const std::string& portName) {
    int fd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || grantpt(fd) != 0 || unlockpt(fd) != 0) {
        std::string why = errorText();
        if (fd >= 0) ::close(fd);
        runError("cannot create a pseudo-terminal for " + portName + ": " + why);
    }
    const char* name = ptsname(fd);
    std::string path = name ? name : "";
    // Said before a terminal is taken over, so that it stays on the screen.
    std::fprintf(stderr, "%s is connected to the pseudo-terminal %s\n", portName.c_str(),
                 path.c_str());
    return std::unique_ptr<HostSerialLink>(new HostSerialLink(m, fd, path, true, portName));
}

void HostSerialLink::lineClosed() {
    runError("the serial line " + path_ + " was closed");
}

void HostSerialLink::transmit(uint8_t byte) {
    if (!awaitingSince_) awaitingSince_ = std::chrono::steady_clock::now();
    for (;;) {
        ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) {
            sentSinceDrain_ = true;
            return;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 10);
            continue;
        }
        // Before the far end of a pseudo-terminal is opened, what is sent is lost.
        if (pseudo_ && !farSideSeen_) return;
        lineClosed();
    }
}

void HostSerialLink::configure(const LineSettings& s) {
    termios t{};
    if (tcgetattr(fd_, &t) != 0) return;
    speed_t sp = speedFor(s.baud());
    cfsetispeed(&t, sp);
    cfsetospeed(&t, sp);
    t.c_cflag &= ~tcflag_t(CSIZE | CSTOPB | PARENB | PARODD);
    t.c_cflag |= s.dataBits == 5 ? CS5 : s.dataBits == 6 ? CS6 : s.dataBits == 7 ? CS7 : CS8;
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    if (s.parity != 'N') t.c_cflag |= PARENB;
    if (s.parity == 'O' || s.parity == 'M') t.c_cflag |= PARODD;
    tcsetattr(fd_, TCSANOW, &t);
}

void HostSerialLink::poll(int64_t waitMicros) {
    pollfd p{fd_, POLLIN, 0};
    int timeoutMs = int((waitMicros + 999) / 1000);
    int r = ::poll(&p, 1, timeoutMs);
    if (r < 0) return;
    // The system waits, and what it sent has had no answer for a while: it waits for the
    // plotter, and the person at the terminal is told where it is expected.
    if (pseudo_ && awaitingSince_ &&
        std::chrono::steady_clock::now() - *awaitingSince_ > kNoteAfter)
        noteWaiting(true);
    if (r == 0 || !(p.revents & (POLLHUP | POLLERR))) farSideSeen_ = true;
    if (r == 0) return;
    if (p.revents & POLLIN) {
        uint8_t buf[256];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            awaitingSince_.reset();
            noteWaiting(false);
            for (ssize_t i = 0; i < n; ++i)
                deliver(buf[i]);
            return;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    }
    if (pseudo_ && !farSideSeen_) {
        // Nobody has opened the far end yet: the hang-up is its resting state.
        if (timeoutMs > 0) ::usleep(useconds_t(waitMicros));
        return;
    }
    lineClosed();
}

} // namespace platform

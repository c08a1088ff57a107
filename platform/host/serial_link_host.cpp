#include "platform/host/serial_link_host.h"

#include "platform/core/program_exit.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <termios.h>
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

} // namespace

HostSerialLink::HostSerialLink(Machine& m, int fd, std::string path, bool pseudo)
    : m_(m), fd_(fd), path_(std::move(path)), pseudo_(pseudo) {
    termios t{};
    if (tcgetattr(fd_, &t) == 0) {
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
    ::close(fd_);
}

std::unique_ptr<HostSerialLink> HostSerialLink::openDevice(Machine& m, const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) runError("cannot open serial device " + path + ": " + errorText());
    if (!isatty(fd)) {
        ::close(fd);
        runError("cannot use " + path + " as a serial line: not a terminal device");
    }
    return std::unique_ptr<HostSerialLink>(new HostSerialLink(m, fd, path, false));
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
    std::cerr << portName << " is connected to the pseudo-terminal " << path << std::endl;
    return std::unique_ptr<HostSerialLink>(new HostSerialLink(m, fd, path, true));
}

void HostSerialLink::lineClosed() {
    runError("the serial line " + path_ + " was closed");
}

void HostSerialLink::transmit(uint8_t byte) {
    for (;;) {
        ssize_t n = ::write(fd_, &byte, 1);
        if (n == 1) return;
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
    if (r == 0 || !(p.revents & (POLLHUP | POLLERR))) farSideSeen_ = true;
    if (r == 0) return;
    if (p.revents & POLLIN) {
        uint8_t buf[256];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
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

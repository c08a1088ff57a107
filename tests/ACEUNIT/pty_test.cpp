// A round trip over a real pseudo-terminal: the system on COM2, a small plotter of the test's
// own on the far end.
#include "ACEUNIT/ACEUNIT.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"
#include "platform/host/host_machine.h"
#include "platform/host/serial_link_host.h"
#include "platform/runtime/runtime.h"
#include "system/IOUNIT.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using namespace platform;

namespace {

// Answers ENQ with "G" and releases its identification at DC1.
struct TinyPlotter {
    int fd = -1;
    std::string heard;
    void serve() {
        uint8_t buf[64];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0)
            for (ssize_t i = 0; i < n; ++i) {
                heard += char(buf[i]);
                if (buf[i] == 0x05) (void)!::write(fd, "G", 1);
                if (buf[i] == 0x11) (void)!::write(fd, "7475A\r", 6);
            }
    }
};

std::string readReply(TinyPlotter& far) {
    std::string got;
    for (int i = 0; i < 2000 && (got.empty() || (got.back() != '\r' && got != "G")); ++i) {
        far.serve();
        machine().idle();
        while (ACEUNIT::SerialRxAvailable())
            got += char(ACEUNIT::SerialRxRead() & 0xFF);
    }
    return got;
}

} // namespace

TEST(PseudoTerminal, RoundTripWithAPlotterOnTheFarEnd) {
    MachineConfig c;
    c.com2 = {SerialAttachment::Kind::Pty, {}};
    c.clock = ClockPolicy::Host; // as the launcher sets it for a pseudo-terminal
    bootHostMachine(c);
    ACEUNIT::Reset();
    IOUNIT::Reset();
    auto* link = dynamic_cast<HostSerialLink*>(&serialPort(machine(), 2)->link());
    ASSERT_NE(link, nullptr);
    ASSERT_FALSE(link->path().empty());
    machine().idle(); // nobody on the far end yet: not a closed line

    TinyPlotter far;
    far.fd = ::open(link->path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(far.fd, 0);
    ACEUNIT::AceInit(0x2F8, 9600, 2, 7, 1);
    ACEUNIT::SerialRxStart(FarPtr{0x3000, 0}, 512, true);
    ACEUNIT::AceSendByte(0x05);
    EXPECT_EQ(readReply(far), "G");
    ACEUNIT::AceSendByte(0x11);
    EXPECT_EQ(readReply(far), "7475A\r");
    EXPECT_EQ(far.heard, "\x05\x11");

    ::close(far.fd);
    EXPECT_THROW(
        {
            for (int i = 0; i < 100; ++i)
                machine().idle();
        },
        ProgramExit)
        << "a line that closes ends the program";
    shutdownMachine();
}

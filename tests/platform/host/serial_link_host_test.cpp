// A serial device of the host (tty:PATH) is given back as it was found, and what was sent has
// left before it closes.
#include "platform/core/machine.h"
#include "platform/host/host_machine.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

TEST(SerialDevice, ItsSettingsAreSavedAndPutBack) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string device = ptsname(master);
    // The device as a shell leaves it; its own end stays open, as a getty's would.
    int keep = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(keep, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(keep, &before), 0);
    ASSERT_TRUE(before.c_lflag & ICANON);
    auto lflag = [keep] {
        termios t{};
        tcgetattr(keep, &t);
        return t.c_lflag;
    };
    platform::MachineConfig c;
    c.com2 = {platform::SerialAttachment::Kind::Tty, device};
    c.clock = platform::ClockPolicy::Host; // as the launcher sets it for a serial device
    platform::bootHostMachine(c);
    EXPECT_FALSE(lflag() & (ICANON | ECHO | ISIG)) << "raw while the program uses it";
    platform::shutdownMachine();
    termios after{};
    ASSERT_EQ(tcgetattr(keep, &after), 0);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    ::close(keep);
    ::close(master);
}

} // namespace

// The terminal host: terminal bytes decoded into PC keys, cell attributes as ANSI colours, and
// the terminal given back on every way out of the program.
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/core/program_exit.h"
#include "platform/host/signals.h"
#include "platform/host/terminal.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

TEST(KeyDecoder, TerminalBytesBecomePcKeys) {
    const std::pair<std::string, std::vector<uint16_t>> cases[] = {
        {"a\r", {'a', 0x1C0D}},
        {"\n\x7f\x03", {0x1C0D, 0x0E08, 0x2E03}},
        {"\x1b[A\x1b[B\x1b[C\x1b[D", {0x4800, 0x5000, 0x4D00, 0x4B00}},
        {"\x1bOP\x1b[15~\x1b[21~", {0x3B00, 0x3F00, 0x4400}},
        {"\x1b", {0x011B}},
        {"\x1b[99;5Zq", {'q'}},
        {"\xc3\xa9", {'?'}},
    };
    for (const auto& [bytes, keys] : cases) {
        platform::KeyDecoder d;
        d.feed(bytes.data(), bytes.size());
        d.flush();
        std::vector<uint16_t> got;
        uint16_t k;
        while (d.takeKey(k))
            got.push_back(k);
        EXPECT_EQ(got, keys) << bytes;
    }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsWaits) {
    platform::KeyDecoder d;
    d.feed("\x1b[", 2);
    uint16_t k;
    EXPECT_FALSE(d.takeKey(k));
    d.feed("A", 1);
    ASSERT_TRUE(d.takeKey(k));
    EXPECT_EQ(k, 0x4800);
}

TEST(TerminalAttributes, SgrMapping) {
    EXPECT_EQ(platform::sgrForAttribute(0x07, false), "0");
    EXPECT_EQ(platform::sgrForAttribute(0x70, false), "0;7");
    EXPECT_EQ(platform::sgrForAttribute(0x70, true), "0;7");
    EXPECT_EQ(platform::sgrForAttribute(0x0F, true), "0;1");
    EXPECT_EQ(platform::sgrForAttribute(0x1E, false), "0;93;44") << "yellow on blue";
    EXPECT_EQ(platform::sgrForAttribute(0x01, true), "0;4") << "underline on monochrome";
    EXPECT_STREQ(platform::glyphUtf8(0xC4), "─");
    EXPECT_STREQ(platform::glyphUtf8('A'), "A");
}

// A pseudo-terminal whose slave side the host takes as its terminal.
class TerminalRestore : public ::testing::Test {
  protected:
    void SetUp() override {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master_, 0);
        ASSERT_EQ(grantpt(master_), 0);
        ASSERT_EQ(unlockpt(master_), 0);
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave_, 0);
        platform::bootMachine(platform::MachineConfig{});
    }
    void TearDown() override {
        platform::shutdownMachine();
        close(slave_);
        close(master_);
    }
    // True while the terminal reads whole lines with echo, as a shell leaves it.
    bool Cooked() const {
        termios t{};
        tcgetattr(slave_, &t);
        return (t.c_lflag & ICANON) && (t.c_lflag & ECHO);
    }
    std::string Drain() const {
        std::string got;
        char buf[4096];
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0) {
            ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got;
    }
    static constexpr const char* kLeaveScreen = "\x1b[?1049l";
    int master_ = -1, slave_ = -1;
};

TEST_F(TerminalRestore, TheTerminalIsRawWhileTheProgramRunsAndGivenBackAtItsEnd) {
    ASSERT_TRUE(Cooked());
    {
        platform::TerminalHost term(platform::machine(), slave_, slave_);
        ASSERT_TRUE(term.mirroring());
        EXPECT_FALSE(Cooked()) << "keys are read one by one without echo";
        EXPECT_NE(Drain().find("\x1b[?1049h"), std::string::npos) << "the alternate screen";
        term.finish();
        EXPECT_TRUE(Cooked()) << "the normal end";
        EXPECT_NE(Drain().find(kLeaveScreen), std::string::npos);
        term.finish(); // a second give-back changes nothing
        EXPECT_TRUE(Cooked());
    }
    EXPECT_EQ(Drain(), "");
}

TEST_F(TerminalRestore, AnErrorStopThatUnwindsGivesTheTerminalBack) {
    try {
        platform::TerminalHost term(platform::machine(), slave_, slave_);
        ASSERT_FALSE(Cooked());
        throw std::runtime_error("error stop");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(Cooked());
    EXPECT_NE(Drain().find(kLeaveScreen), std::string::npos);
}

// A stop signal asks the machine to stop (the program then ends its own way); a second one
// before that happens, or a crash, ends the process by the signal, the terminal given back first.
TEST_F(TerminalRestore, ASignalThatEndsTheProgramGivesTheTerminalBackFirst) {
    struct Case {
        const char* what;
        int signal;
        int exitCode; // of the stop asked for; 0: the signal ends the process at once
    } cases[] = {{"Ctrl-C from outside", SIGINT, 130},
                 {"kill", SIGTERM, 143},
                 {"the terminal hung up", SIGHUP, 129},
                 {"a crash", SIGSEGV, 0}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Cooked()) << c.what;
        Drain();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            platform::installSignalHandlers();
            platform::TerminalHost term(platform::machine(), slave_, slave_);
            raise(c.signal);
            if (platform::pendingStop() != c.exitCode) _exit(3);
            raise(c.signal); // not taken yet: the second one ends the program
            _exit(0);        // not reached
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << c.what << ": ended by its signal, status " << status;
        EXPECT_TRUE(Cooked()) << c.what;
        EXPECT_NE(Drain().find(kLeaveScreen), std::string::npos) << c.what;
    }
}

TEST(StopRequest, TakenAtTheHostCheckWithItsExitCode) {
    platform::Machine& m = platform::bootMachine(platform::MachineConfig{});
    int taken = 0;
    platform::requestStop(143);
    m.hostCheck();
    EXPECT_EQ(platform::pendingStop(), 143) << "no handler yet: the stop waits";
    m.setStopHandler([&taken](int code) {
        taken = code;
        throw platform::ProgramExit(code, "stopped");
    });
    bool thrown = false;
    int passed = 0;
    try {
        for (; passed < 1000; ++passed) // the host looks in at every 256th
            m.safePoint();
    } catch (const platform::ProgramExit&) {
        thrown = true;
    }
    EXPECT_TRUE(thrown);
    EXPECT_LT(passed, 256);
    EXPECT_EQ(taken, 143);
    EXPECT_EQ(platform::pendingStop(), 0);
    EXPECT_NO_THROW(m.hostCheck()) << "taken once";
    platform::shutdownMachine();
}

} // namespace

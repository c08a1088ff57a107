// With a program of its own on the far end of a pseudo-terminal, spurpen keeps host time on the
// line: a plotter that does not answer is given up after 2 real seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The typical chart's dialog, then RETURN for each "Press RETURN when plotter is ready." prompt.
const char* kAnswers = "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\n\n\n\n\n\n";

TEST(PeerTime, SilentPlotterOnAPseudoTerminalTimesOutAfterTwoRealSeconds) {
    char tmpl[] = "/tmp/peer_time_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    std::ofstream(dir / "answers.txt") << kAnswers;

    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // COM2 named in HPPLOT: after each time-out the prompt, then COM2 again.
        if (chdir(dir.c_str()) != 0) _exit(99);
        int in = open("answers.txt", O_RDONLY);
        int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0) _exit(99);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errPipe[1], 2);
        close(errPipe[0]);
        setenv("HPPLOT", "2400,E,1,2", 1);
        unsetenv("GRDEV");
        const std::string program = std::string(SPUR_BINARY_DIR) + "/spurpen";
        execl(program.c_str(), "spurpen", "--com2=pty", "--com1=none", (char*)nullptr);
        _exit(98);
    }
    close(errPipe[1]);

    // The path of the pseudo-terminal from the first line of standard error.
    std::string err;
    const std::string kSaid = "is connected to the pseudo-terminal ";
    while (err.find('\n') == std::string::npos) {
        char buf[256];
        ssize_t n = read(errPipe[0], buf, sizeof buf);
        if (n <= 0) break;
        err.append(buf, std::size_t(n));
    }
    const std::size_t at = err.find(kSaid);
    ASSERT_NE(at, std::string::npos) << err;
    const std::string path = err.substr(at + kSaid.size(), err.find('\n') - at - kSaid.size());

    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0) << path;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);

    // ENQs as they arrive; nothing is answered. Two of them are one time-out apart.
    std::vector<Clock::time_point> enqs;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (enqs.size() < 2 && Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(fd, buf, sizeof buf);
        for (ssize_t i = 0; i < n; ++i)
            if (buf[i] == 0x05) enqs.push_back(Clock::now());
    }
    close(fd); // a line that closes ends the program
    int status = 0;
    waitpid(child, &status, 0);
    close(errPipe[0]);
    fs::remove_all(dir);

    ASSERT_EQ(enqs.size(), 2u) << "the plotter was asked twice";
    const double apart = std::chrono::duration<double>(enqs[1] - enqs[0]).count();
    EXPECT_GE(apart, 1.95) << "the time-out took host time";
    EXPECT_LT(apart, 10.0);
}

} // namespace

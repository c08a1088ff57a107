// spurpen with COM2 on a pseudo-terminal and a plotter of the test's own on its far end, which
// reads slowly: the whole plot arrives, its end included, however soon the program closes the
// line after its last block; also with several runs at once.
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Everything the far end received; it answers the handshake and the queries as a 7475A. With
// stopAt it stops reading, a character at a time, once that text has come (and keeps the line
// open without reading until the program has gone).
std::string ServeAsPlotter(const std::string& path, const std::string& stopAt = "") {
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0) return "cannot open " + path;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    std::string got, query;
    auto answer = [fd](const char* s) { (void)!::write(fd, s, std::strlen(s)); };
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) <= 0) break;
        if (!stopAt.empty() && got.find(stopAt) != std::string::npos) {
            if (p.revents & POLLHUP) break; // the program closed the line at last
            usleep(20000);
            continue; // not read
        }
        char buf[64];
        ssize_t n = ::read(fd, buf, stopAt.empty() ? sizeof buf : 1);
        if (n <= 0) break; // the program closed the line
        for (ssize_t i = 0; i < n; ++i) {
            got += buf[i];
            query += buf[i];
            if (buf[i] == 0x05) answer("G");
            if (buf[i] == 0x11) {
                answer(query.find("\x1b.L") != std::string::npos ? "1024\r"
                       : query.find("OP;") != std::string::npos  ? "250,596,10250,7796\r"
                                                                 : "7475A\r");
                query.clear();
            }
        }
        if (stopAt.empty()) usleep(2000); // a slow reader: the program is done long before it
    }
    ::close(fd);
    return got;
}

struct PlotRun {
    int exitCode = -1;
    std::string received, err;
};

// One run of spurpen in folder, its answers from a file, COM2 on a pseudo-terminal.
PlotRun RunWithPlotterOnPty(const std::string& folder, const std::string& stopAt = "") {
    PlotRun run;
    std::ofstream(folder + "/answers.txt") << "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nN\n";
    int errPipe[2];
    if (pipe(errPipe) != 0) return run;
    const std::string program = testsupport::ProgramPath("spurpen");
    pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) _exit(99);
        int in = ::open("answers.txt", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
        dup2(in, 0);
        dup2(out, 1);
        dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        execl(program.c_str(), "spurpen", "--com2=pty", "--output-dir=out", nullptr);
        _exit(98);
    }
    ::close(errPipe[1]);
    auto readErr = [&](bool untilPath) {
        char buf[256];
        ssize_t n;
        while ((!untilPath || run.err.find("/dev/pts/") == std::string::npos ||
                run.err.find('\n', run.err.find("/dev/pts/")) == std::string::npos) &&
               (n = ::read(errPipe[0], buf, sizeof buf)) > 0)
            run.err.append(buf, std::size_t(n));
    };
    readErr(true);
    auto at = run.err.find("/dev/pts/");
    if (at != std::string::npos) {
        std::string path = run.err.substr(at, run.err.find('\n', at) - at);
        auto peer = std::async(std::launch::async, ServeAsPlotter, path, stopAt);
        readErr(false);
        run.received = peer.get();
    }
    ::close(errPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class PlotterOnPty : public testsupport::TempFolderTest {};

TEST_F(PlotterOnPty, TheWholePlotArrivesInEveryRunAlsoUnderLoad) {
    const std::string kEnd = "\x05SP,0;VS,36;PU,0,3600;"; // the last block after its ENQ
    constexpr int kRuns = 20, kAtOnce = 5;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::future<PlotRun>> runs;
        for (int i = first; i < first + kAtOnce; ++i) {
            std::string folder = (dir / ("run" + std::to_string(i))).string();
            std::filesystem::create_directory(folder);
            runs.push_back(std::async(std::launch::async, RunWithPlotterOnPty, folder, ""));
        }
        for (int i = 0; i < kAtOnce; ++i) {
            PlotRun r = runs[std::size_t(i)].get();
            EXPECT_EQ(r.exitCode, 0) << "run " << first + i << ": " << r.err;
            ASSERT_GE(r.received.size(), kEnd.size()) << "run " << first + i << ": " << r.err;
            EXPECT_EQ(r.received.substr(r.received.size() - kEnd.size()), kEnd)
                << "run " << first + i << ": the plot's end arrived";
            EXPECT_EQ(r.received.find("IN;"), r.received.rfind("IN;")) << "one plot";
        }
    }
}

// A far end that stops reading before the last block is all read: what it left is lost, the
// line's end says so, and the exit code tells it.
TEST_F(PlotterOnPty, APeerThatStopsReadingLosesTheEndAndTheExitCodeSaysSo) {
    PlotRun r = RunWithPlotterOnPty(dir.string(), "SP,0;");
    EXPECT_EQ(r.exitCode, 74) << r.err;
    EXPECT_NE(r.received.find("SP,0;"), std::string::npos);
    const auto at = r.err.find("spurpen: could not write COM2 (/dev/pts/");
    ASSERT_NE(at, std::string::npos) << r.err;
    EXPECT_NE(r.err.find("): the program on it did not read the last 16 characters sent\n", at),
              std::string::npos)
        << r.err;
}

} // namespace

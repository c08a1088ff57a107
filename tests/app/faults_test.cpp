// Faults as a user meets them under stress: a signal in the middle of long work, output that
// cannot be taken, input that never ends. Each row of the table is one run of a built program,
// started in a folder of its own, perhaps sent a signal while it works, and judged by its exit
// code, how soon it ended after the signal, and what it said on standard error.
#include "support/png_pixels.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The chart of the long axis walk: an input tic spacing of 1e-7 over 2..18 walks 160
// million tics and labels.
const std::string kLongWalk = "18\n2\n20\n6\n0.5\n5\n1e-7\n0.5\nY\nN\nN\n";
const std::string kTypical = "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nN\nN\n";

struct Fault {
    const char* name;
    const char* program;
    std::string options;
    std::string answers;
    int signal = 0; // sent this long after the start, or nothing sent
    int afterMs = 0;
    int exitCode;
    std::vector<std::string> said; // lines (or parts of lines) on standard error
    // Made in the run's folder before the start (FIFOs, a long answers file); the answers are
    // then taken from the file "answers.txt" as it stands.
    std::function<void(const fs::path&)> prepare = {};
    std::string output = "out.txt"; // standard output, in the folder or a path such as /dev/full
    // The signal's time counts from when this file appears in the folder (the picture before
    // the work it is meant to stop), not from the start: a slow build or a loaded host takes longer
    // to get there.
    const char* begun = nullptr;
};

// A preparation that runs the shell command in the run's folder.
std::function<void(const fs::path&)> InFolder(const std::string& command) {
    return [command](const fs::path& dir) {
        ASSERT_EQ(
            std::system(("cd " + testsupport::Quoted(dir.string()) + " && " + command).c_str()), 0);
    };
}

void PrintTo(const Fault& f, std::ostream* os) {
    *os << f.name;
}

class Runs : public testsupport::TempFolderTest {
  protected:
    // Starts the program in the folder; its process id, the program itself (not a shell).
    pid_t Start(const Fault& f) {
        if (!f.answers.empty()) std::ofstream(dir / "answers.txt") << f.answers;
        if (f.prepare) f.prepare(dir);
        const std::string out = f.output[0] == '/' ? f.output : (dir / f.output).string();
        const std::string cmd =
            "cd " + testsupport::Quoted(dir.string()) + " && exec env -u HPPLOT -u GRDEV " +
            testsupport::Quoted(testsupport::ProgramPath(f.program)) + " " + f.options +
            " <answers.txt >" + testsupport::Quoted(out) + " 2>err.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    // The exit code once the process has ended, or -1 when it runs past the time (it is then
    // killed).
    static int WaitFor(pid_t pid, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (Clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    }
};

class Faults : public Runs, public testing::WithParamInterface<Fault> {};

TEST_P(Faults, EndWithTheirCodeAndSayWhy) {
    const Fault& f = GetParam();
    const pid_t pid = Start(f);
    ASSERT_GT(pid, 0);
    int code;
    if (f.signal) {
        if (f.begun) {
            const auto giveUp = Clock::now() + std::chrono::seconds(20);
            while (!fs::exists(dir / f.begun) && Clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ASSERT_TRUE(fs::exists(dir / f.begun)) << f.begun << " never appeared";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(f.afterMs));
        const auto sent = Clock::now();
        kill(pid, f.signal);
        code = WaitFor(pid, 5);
        const double took = std::chrono::duration<double>(Clock::now() - sent).count();
        EXPECT_LT(took, 1.0) << "the stop is taken within a fraction of a second";
    } else {
        code = WaitFor(pid, 60);
    }
    const std::string err = testsupport::ReadFile((dir / "err.txt").string());
    EXPECT_EQ(code, f.exitCode) << err;
    for (const std::string& line : f.said)
        EXPECT_NE(err.find(line), std::string::npos) << "\"" << line << "\" in\n" << err;
}

const Fault kFaults[] = {
    {"AxisWalkSigterm",
     "spurscope",
     "--quiet",
     kLongWalk,
     SIGTERM,
     500,
     143,
     {"spurscope: stopped by SIGTERM\n", "spurscope: wrote screen-1.png, screen-2.png\n"},
     {},
     "out.txt",
     "screen-2.png"},
    {"AxisWalkSigint",
     "spurscope",
     "--quiet",
     kLongWalk,
     SIGINT,
     500,
     130,
     {"spurscope: stopped by Ctrl-C\n"},
     {},
     "out.txt",
     "screen-2.png"},
    {"AxisWalkSighupOnThePlotter",
     "spurpen",
     "--quiet",
     kLongWalk,
     SIGHUP,
     500,
     129,
     {"spurpen: stopped by SIGHUP\n",
      "spurpen: incomplete (the run was stopped): spurplot.hgl.part, spurplot.svg.part, "
      "spurplot.pdf.part, spurplot.png.part\n"},
     {},
     "out.txt",
     "screen-2.png"},
    // A line of answers that never ends, from a pipe: the stop is taken while it is read.
    {"EndlessAnswerLineSigterm",
     "spurpen",
     "--quiet",
     "",
     SIGTERM,
     300,
     143,
     {"spurpen: stopped by SIGTERM\n"},
     InFolder("mkfifo answers.txt && { { printf '18 '; while printf '%01000d' 0; do "
              "sleep 0.01; done; } > answers.txt & }")},
    // Opens that wait for a reader end at a stop.
    {"APrinterFifoNobodyReads",
     "spurscope",
     "--quiet --printer=device:lp",
     "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\nN\nY\n",
     SIGTERM,
     300,
     143,
     {"spurscope: stopped by SIGTERM\n", "spurscope: incomplete (the run was stopped): lp\n"},
     InFolder("mkfifo lp")},
    {"ATableFifoNobodyReads",
     "spurpen",
     "--quiet --table=t.csv",
     kTypical,
     SIGTERM,
     300,
     143,
     {"spurpen: stopped by SIGTERM\n"},
     InFolder("mkfifo t.csv")},
    // A large table alone, made without the virtual PC.
    {"ATableAloneStopped",
     "spurpen",
     "--table-only --rf=1:1000 --lo=1 --if=1:1000 --order=30000 --table=t.csv",
     "",
     SIGINT,
     300,
     130,
     {"spurpen: stopped by Ctrl-C\n", "spurpen: incomplete (the run was stopped): t.csv.part\n"},
     InFolder("touch answers.txt")},
    // Devices that cannot be opened: the command line names nothing usable.
    {"ASerialDeviceThatIsNotThere",
     "spurpen",
     "--com2=tty:/dev/no-such-tty",
     kTypical,
     0,
     0,
     2,
     {"spurpen: cannot open serial device /dev/no-such-tty: No such file or directory\n"}},
    {"ASerialDeviceThatIsNoTerminal",
     "spurpen",
     "--com2=tty:/dev/null",
     kTypical,
     0,
     0,
     2,
     {"spurpen: cannot use /dev/null as a serial line: not a terminal device\n"}},
    {"APrinterDeviceThatIsNotThere",
     "spurscope",
     "--printer=device:/dev/no-such-lp",
     kTypical,
     0,
     0,
     2,
     {"spurscope: cannot open the printer device /dev/no-such-lp: No such file or directory\n"}},
    // The transcript on a full standard output is lost, and said so.
    {"TranscriptOnAFullOutput",
     "spurpen",
     "",
     kTypical,
     0,
     0,
     74,
     {"spurpen: could not write standard output: No space left on device\n"},
     {},
     "/dev/full"},
};

INSTANTIATE_TEST_SUITE_P(UnderStress, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& i) { return i.param.name; });

// A run killed outright (nothing can be tidied) leaves no file under its final name that is not
// whole: each of them parses to its end (the SVG closes, the PDF has its trailer, the PNG
// decodes); what was being written stays under its temporary name.
TEST_F(Runs, AKilledRunLeavesOnlyWholeFilesUnderTheirNames) {
    const Fault wideChart{
        "WideChart", "spurpen", "--quiet", "2000\n500\n1800\n600\n50\n500\n100\n50\nY\nN\n",
        0,           0,         0,         {}};
    const pid_t pid = Start(wideChart);
    ASSERT_GT(pid, 0);
    // Killed a little after the plot files were begun (a loaded host takes longer to get there).
    auto begun = [&] {
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().ends_with(".part")) return true;
        return false;
    };
    for (const auto giveUp = Clock::now() + std::chrono::seconds(20);
         !begun() && Clock::now() < giveUp;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(pid, SIGKILL);
    ASSERT_EQ(WaitFor(pid, 5), 1000 + SIGKILL) << "killed while it drew";
    int parts = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        const std::string bytes = testsupport::ReadFile(e.path().string());
        if (name.ends_with(".part")) {
            ++parts;
        } else if (name.ends_with(".svg")) {
            EXPECT_TRUE(bytes.ends_with("</svg>\n")) << name;
        } else if (name.ends_with(".pdf")) {
            EXPECT_NE(bytes.find("trailer", bytes.size() > 200 ? bytes.size() - 200 : 0),
                      std::string::npos)
                << name;
            EXPECT_TRUE(bytes.ends_with("%%EOF\n")) << name;
        } else if (name.ends_with(".png")) {
            EXPECT_GT(testsupport::DecodePng(bytes).width, 0) << name;
        } else if (name.ends_with(".hgl")) {
            EXPECT_NE(bytes.find("SP,0;"), std::string::npos) << name << ": the pen put away";
        }
    }
    EXPECT_GT(parts, 0) << "the plot was being drawn";
    EXPECT_FALSE(fs::exists(dir / "spurplot.hgl")) << "the plot cut short has no whole name";
}

} // namespace

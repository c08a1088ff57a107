// The built programs run as a user runs them: from an answers file in a folder of their own, or
// at a terminal in a tmux server of the test's own.
#pragma once
#include "support/golden.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

inline std::string ProgramPath(const std::string& program) {
    return std::string(SPUR_BINARY_DIR) + "/" + program;
}

// Quoted for sh.
inline std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// One step of a dialog typed at a terminal: what to wait for (a question, or the note of a saved
// picture) and the answer to type then (empty: Enter alone).
struct DialogStep {
    std::string prompt, answer;
};

// The typical chart's dialog from the first picture to the chart on the screen.
inline const std::vector<DialogStep>& TypicalChartDialog() {
    static const std::vector<DialogStep> steps = {
        {"screen-1.png", ""},
        {"MAX INPUT FREQUENCY =", "18"},
        {"MIN INPUT FREQUENCY =", "2"},
        {"L.O. FREQUENCY =", "20"},
        {"MAX OUTPUT FREQUENCY =", "6"},
        {"MIN OUTPUT FREQUENCY =", "0.5"},
        {"MAX ORDER =", "5"},
        {"INPUT FREQUENCY AXIS TIC SPACING =", "1"},
        {"OUTPUT FREQUENCY AXIS TIC SPACING =", "0.5"},
        {"DRAW GRIDS (Y/N) ?", "Y"},
        {"screen-2.png", ""},
        {"screen-3.png", ""},
    };
    return steps;
}

struct RunResult {
    int exitCode;
    std::string out, err;
};

// A fresh folder under /tmp, removed at the end of the test.
class TempFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/spur_run_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir, ec);
    }

    // Runs program in dir with the answers on standard input; prefix goes before the program
    // (env settings, a change of user).
    RunResult Run(const std::string& program, const std::string& answers,
                  const std::string& options = "", const std::string& prefix = "") {
        std::ofstream(dir / "answers.txt") << answers;
        std::string cmd = "cd " + Quoted(dir.string()) + " && " + prefix +
                          " env -u HPPLOT -u GRDEV " + Quoted(ProgramPath(program)) + " " +
                          options + " <answers.txt >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile((dir / "out.txt").string()),
                ReadFile((dir / "err.txt").string())};
    }

    std::filesystem::path dir;
};

// A tmux server of the test's own with one window of the given size.
class Tmux {
  public:
    Tmux(const std::string& folder, int cols, int rows)
        : socket_("spurtest" + std::to_string(getpid()) + "_" + std::to_string(counter()++)),
          folder_(folder), size_(" -x " + std::to_string(cols) + " -y " + std::to_string(rows)) {}
    ~Tmux() { Tmux::Run("kill-server"); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    static bool Available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    // Starts command in the window; when it ends, its exit code goes to the file rc in the
    // folder and the window stays open.
    bool Start(const std::string& command) {
        std::string inner = "cd " + Quoted(folder_) + " && " + command +
                            "; echo $? > rc.tmp; mv rc.tmp rc; sleep 600";
        return Run("new-session -d -s run" + size_ + " " + Quoted(inner)) == 0;
    }
    int Run(const std::string& args) const {
        return std::system(
            ("tmux -L " + socket_ + " -f /dev/null " + args + " >/dev/null 2>&1").c_str());
    }
    // Keys as tmux's send-keys takes them ("Enter", "C-c", "-l text").
    void Keys(const std::string& keys) const { Run("send-keys -t run " + keys); }
    void Type(const std::string& text) const { Run("send-keys -t run -l " + Quoted(text)); }
    void Resize(int cols, int rows) const {
        Run("resize-window -t run -x " + std::to_string(cols) + " -y " + std::to_string(rows));
    }
    // The window's text, with its scrollback.
    std::string Screen() const { return Capture(" -S -200"); }
    // The window's text as it stands now, a line per row, without the scrollback.
    std::string Pane() const { return Capture(""); }
    // Waits until the window (with its scrollback) shows text; false after the time-out.
    bool WaitFor(const std::string& text, double seconds = 30) const {
        return Await([&] { return Screen().find(text) != std::string::npos; }, seconds);
    }
    // The same for what the window shows now: text that has scrolled away does not count.
    bool WaitForOnPane(const std::string& text, double seconds = 30) const {
        return Await([&] { return Pane().find(text) != std::string::npos; }, seconds);
    }
    // The exit code of the command once it has ended, or -1 after the time-out.
    int WaitForExit(double seconds = 30) const {
        int rc = -1;
        Await(
            [&] {
                int read = 0;
                if (!(std::ifstream(folder_ + "/rc") >> read)) return false;
                rc = read;
                return true;
            },
            seconds);
        return rc;
    }

  private:
    std::string Capture(const std::string& range) const {
        std::string file = folder_ + "/pane.txt";
        std::system(("tmux -L " + socket_ + " capture-pane -p" + range + " -t run > " +
                     Quoted(file) + " 2>/dev/null")
                        .c_str());
        return ReadFile(file);
    }
    template <typename Shown> static bool Await(Shown shown, double seconds) {
        for (auto end = Now() + seconds; Now() < end;) {
            if (shown()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    static double Now() {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
    std::string socket_, folder_, size_;
};

} // namespace testsupport

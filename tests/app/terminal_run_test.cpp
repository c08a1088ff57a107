// The screen program at a terminal, as a person meets it: run in a tmux pane of 80 x 26, keys
// typed into it, the pane read back.
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

class TerminalRun : public testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
        char tmpl[] = "/tmp/terminal_run_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        socket = "spur-test-" + std::to_string(getpid());
    }
    void TearDown() override {
        if (socket.empty()) return;
        Tmux("kill-server");
        fs::remove_all(dir);
    }
    int Tmux(const std::string& args) {
        return std::system(("tmux -L " + socket + " " + args + " >/dev/null 2>&1").c_str());
    }
    void Start(const std::string& environment, const std::string& options) {
        const std::string program = std::string(SPUR_BINARY_DIR) + "/spurscope";
        ASSERT_EQ(Tmux("new-session -d -x 80 -y 26 \"cd '" + dir.string() + "' && env TERM=xterm " +
                       environment + " '" + program + "' " + options + "; sleep 30\""),
                  0);
    }
    std::string Pane() { return Output("tmux -L " + socket + " capture-pane -p"); }
    // Waits until the pane shows the text; false after 20 seconds.
    bool WaitFor(const std::string& text) {
        for (int i = 0; i < 400; ++i) {
            if (Pane().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Type(const std::string& text) {
        if (!text.empty()) Tmux("send-keys -l '" + text + "'");
        Tmux("send-keys Enter");
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        std::istringstream in(Pane());
        for (std::string line; std::getline(in, line);)
            rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        return rows;
    }
    fs::path dir;
    std::string socket;
};

// With the 16-colour EGA every return from a picture brings the text page back with the dialog
// where it was: each question stands on the row after the last answer, through both boundary
// pairs, and nothing scrolls the banner away.
TEST_F(TerminalRun, DialogFollowsRowAfterRowOnTheColourEga) {
    Start("GRDEV=E16", "--adapter=ega");
    std::vector<testsupport::DialogStep> steps = testsupport::TypicalChartDialog();
    steps.insert(steps.end(), {
                                  {"ADD I/O FILTER BOUNDARY LINES (Y/N) ?", "Y"},
                                  {"ADD INPUT BOUNDARIES (Y/N) ?", "Y"},
                                  {"UPPER INPUT VALUE =", "15.5"},
                                  {"LOWER INPUT VALUE =", "4.5"},
                                  {"screen-4.png", ""},
                                  {"ADD OUTPUT BOUNDARIES (Y/N) ?", "Y"},
                                  {"UPPER OUTPUT VALUE =", "5.25"},
                                  {"LOWER OUTPUT VALUE =", "1.25"},
                                  {"screen-5.png", ""},
                              });
    for (const testsupport::DialogStep& s : steps) {
        ASSERT_TRUE(WaitFor(s.prompt)) << s.prompt << "\n" << Pane();
        Type(s.answer);
    }
    ASSERT_TRUE(WaitFor("EPSON PRINTOUT OF GRAPH (Y/N) ?")) << Pane();
    const std::vector<std::string> rows = Rows();
    ASSERT_GE(rows.size(), 25u);
    const std::pair<unsigned, std::string> expected[] = {
        {0, std::string(35, ' ') + "SPURCHART"},
        {14, std::string(32, ' ') + "DRAW GRIDS (Y/N) ? Y"},
        {15, std::string(13, ' ') + "ADD I/O FILTER BOUNDARY LINES (Y/N) ? Y"},
        {18, std::string(31, ' ') + "LOWER INPUT VALUE = 4.5"},
        {19, std::string(21, ' ') + "ADD OUTPUT BOUNDARIES (Y/N) ? Y"},
        {21, std::string(30, ' ') + "LOWER OUTPUT VALUE = 1.25"},
        {22, std::string(19, ' ') + "EPSON PRINTOUT OF GRAPH (Y/N) ?"},
    };
    for (const auto& [row, text] : expected)
        EXPECT_EQ(rows[row], text) << "row " << row;
    Type("N");
}

} // namespace

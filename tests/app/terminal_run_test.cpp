// The screen program at a terminal, as a person meets it: run in a tmux pane of 80 x 26, keys
// typed into it, the pane read back.
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::Tmux;

class TerminalRun : public testsupport::TempFolderTest {
  protected:
    void SetUp() override {
        if (!Tmux::Available()) GTEST_SKIP() << "no tmux";
        TempFolderTest::SetUp();
    }
    void TearDown() override {
        tmux.reset(); // the server ends before its folder goes
        TempFolderTest::TearDown();
    }
    void Start(const std::string& environment, const std::string& options) {
        tmux = std::make_unique<Tmux>(dir.string(), 80, 26);
        ASSERT_TRUE(tmux->Start("env TERM=xterm " + environment + " " +
                                testsupport::Quoted(testsupport::ProgramPath("spurscope")) + " " +
                                options));
    }
    std::string Pane() { return tmux->Pane(); }
    // Waits until the pane shows the text; false after 20 seconds.
    bool WaitFor(const std::string& text) { return tmux->WaitForOnPane(text, 20); }
    void Type(const std::string& text) {
        if (!text.empty()) tmux->Type(text);
        tmux->Keys("Enter");
    }
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        std::istringstream in(Pane());
        for (std::string line; std::getline(in, line);)
            rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        return rows;
    }
    std::unique_ptr<Tmux> tmux;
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

// Enter typed twice at once over the filled-in diagram: the first ends its wait, the second was
// typed before the chart was on the screen and does not end the chart's wait. The chart is
// shown and saved as screen-3.png; the next key brings the filter question.
// (The 640x200 EGA, whose text page comes back after the half-second mode switch.)
TEST_F(TerminalRun, AKeyTypedBeforeThePictureDoesNotEndItsWait) {
    Start("", "--display=terminal --adapter=ega");
    std::vector<testsupport::DialogStep> steps = testsupport::TypicalChartDialog();
    steps.pop_back(); // screen-3.png: the key typed with the one before
    for (const testsupport::DialogStep& s : steps) {
        ASSERT_TRUE(WaitFor(s.prompt)) << s.prompt << "\n" << Pane();
        if (s.prompt != std::string("screen-2.png")) Type(s.answer);
    }
    tmux->Keys("Enter Enter");
    ASSERT_TRUE(WaitFor("screen-3.png")) << Pane();
    EXPECT_TRUE(std::filesystem::exists(dir / "screen-3.png"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(Pane().find("ADD I/O FILTER"), std::string::npos) << Pane();
    EXPECT_NE(Pane().find("screen-3.png"), std::string::npos) << Pane();
    Type("");
    ASSERT_TRUE(WaitFor("ADD I/O FILTER BOUNDARY LINES (Y/N) ?")) << Pane();
    tmux->Keys("C-c");
}

// While the printout prints, the note line says so (in what the terminal is sent: the printout
// itself takes a few milliseconds here).
TEST_F(TerminalRun, ThePrintoutSaysItIsPrinting) {
    for (const char* adapter : {"--adapter=ega16", "--adapter=cga"}) {
        SCOPED_TRACE(adapter);
        Start("", std::string("--display=terminal --terminal-graphics=symbols ") + adapter +
                      " --rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1,0.5 --grid"
                      " --rf-filter=4.5:15.5 --if-filter=1.25:5.25 --print");
        const std::string sent = (dir / "sent.txt").string();
        tmux->Run("pipe-pane -t run -o " + testsupport::Quoted("cat >> " + sent));
        for (int n = 1; n <= 5; ++n) {
            const std::string picture = "screen-" + std::to_string(n) + ".png";
            ASSERT_TRUE(WaitFor(picture)) << picture << "\n" << Pane();
            Type("");
        }
        EXPECT_EQ(tmux->WaitForExit(30), 0);
        EXPECT_TRUE(std::filesystem::exists(dir / "printout.pdf"));
        const std::string bytes = testsupport::ReadFile(sent);
        const auto note = bytes.find("[printing on LPT1: ");
        EXPECT_NE(note, std::string::npos);
        EXPECT_LT(bytes.find("screen-5.png"), note) << "after the last picture";
        tmux.reset();
        std::filesystem::remove(dir / "rc");
        std::filesystem::remove(sent);
    }
}

} // namespace

// The programs at a terminal, as a person meets them: a tmux window of the test's own, keys sent
// to it, and what stays on its screen after the program has ended.
#include "support/program_run.h"

#include <gtest/gtest.h>

namespace {

using testsupport::Tmux;

using Step = testsupport::DialogStep;

class AtATerminal : public testsupport::TempFolderTest {
  protected:
    void SetUp() override {
        if (!Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
        TempFolderTest::SetUp();
    }
    // Starts program with options in a window of the given size; the graphics screen is not
    // drawn there (its note alone stands on the last row).
    std::unique_ptr<Tmux> Start(const std::string& program, const std::string& options = "",
                                int cols = 80, int rows = 25, const std::string& env = "") {
        auto t = std::make_unique<Tmux>(dir.string(), cols, rows);
        EXPECT_TRUE(t->Start("env -u HPPLOT -u GRDEV " + env + " " +
                             testsupport::Quoted(testsupport::ProgramPath(program)) +
                             " --display=none " + options));
        return t;
    }
    // Waits for each prompt in turn and types its answer and Enter.
    static void Answer(const Tmux& t, const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            ASSERT_TRUE(t.WaitFor(s.prompt)) << "waiting for " << s.prompt << "\n" << t.Screen();
            if (!s.answer.empty()) t.Type(s.answer);
            t.Keys("Enter");
        }
    }
};

const std::vector<Step>& kDialog = testsupport::TypicalChartDialog();

// After the program has ended, the questions and answers are still on the screen, followed by
// what the program had to say on standard error.
TEST_F(AtATerminal, TheDialogStaysAfterANormalEnd) {
    auto t = Start("spurscope");
    Answer(*t, kDialog);
    Answer(*t, {{"BOUNDARY LINES (Y/N) ?", "N"}, {"PRINTOUT OF GRAPH (Y/N) ?", "N"}});
    EXPECT_EQ(t->WaitForExit(), 0) << t->Screen();
    const std::string screen = t->Screen();
    for (const char* line :
         {"SPURCHART", "MAX ORDER = 5", "DRAW GRIDS (Y/N) ? Y", "EPSON PRINTOUT OF GRAPH (Y/N) ? N",
          "spurscope: wrote screen-1.png ... screen-3.png"})
        EXPECT_NE(screen.find(line), std::string::npos) << line << " in\n" << screen;
}

// An error stop: the dialog up to the wrong answer, then the message.
TEST_F(AtATerminal, TheDialogStaysAfterAnErrorStop) {
    struct Case {
        std::string options, env, answer;
        int exitCode;
        std::vector<std::string> shown;
    } cases[] = {
        {"", "", "abc", 106, {"MAX INPUT FREQUENCY = abc", "spurscope: error 106: not a number"}},
        {"--adapter=cga",
         "GRDEV=H",
         "",
         1,
         {"Hercules card not found.", "spurscope: Hercules card not found.",
          "spurscope: GRDEV=H asks for a Hercules card"}},
    };
    for (const Case& c : cases) {
        auto t = Start("spurscope", c.options, 80, 25, c.env);
        if (!c.answer.empty())
            Answer(*t, {{"screen-1.png", ""}, {"MAX INPUT FREQUENCY =", c.answer}});
        EXPECT_EQ(t->WaitForExit(), c.exitCode) << t->Screen();
        const std::string screen = t->Screen();
        for (const std::string& line : c.shown)
            EXPECT_NE(screen.find(line), std::string::npos) << line << " in\n" << screen;
        std::filesystem::remove(dir / "rc");
    }
}

// The typical dialog up to the filled-in diagram, with an input tic spacing of 1e-7: 160 million
// tics to walk once its key is pressed.
std::vector<Step> LongAxisWalk() {
    std::vector<Step> steps(kDialog.begin(), kDialog.end() - 1);
    for (Step& s : steps)
        if (s.prompt == "INPUT FREQUENCY AXIS TIC SPACING =") s.answer = "1e-7";
    return steps;
}

// Ctrl-C at a question, at a picture's key wait, in the middle of a long chart and of a walk of
// millions of tics: one message, exit code 130, soon.
TEST_F(AtATerminal, CtrlCStopsWith130Everywhere) {
    struct Case {
        const char* where;
        std::vector<Step> before;
    } cases[] = {
        {"at a question", {{"screen-1.png", ""}, {"MAX INPUT FREQUENCY =", "18"}}},
        {"at a picture", {}},
        {"while drawing",
         {{"screen-1.png", ""},
          {"MAX INPUT FREQUENCY =", "1000"},
          {"MIN INPUT FREQUENCY =", "1"},
          {"L.O. FREQUENCY =", "1"},
          {"MAX OUTPUT FREQUENCY =", "1000"},
          {"MIN OUTPUT FREQUENCY =", "1"},
          {"MAX ORDER =", "30000"},
          {"INPUT FREQUENCY AXIS TIC SPACING =", "100"},
          {"OUTPUT FREQUENCY AXIS TIC SPACING =", "100"},
          {"DRAW GRIDS (Y/N) ?", "N"},
          {"screen-2.png", ""}}},
        {"in a long axis walk", LongAxisWalk()},
    };
    for (const Case& c : cases) {
        auto t = Start("spurscope");
        Answer(*t, c.before);
        // The last prompt was waited for as it was answered; its note may be gone by now.
        if (c.before.empty()) {
            ASSERT_TRUE(t->WaitFor("screen-1.png"));
        }
        if (c.before.size() > 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the chart is begun
        t->Keys("C-c");
        EXPECT_EQ(t->WaitForExit(10), 130) << c.where << "\n" << t->Screen();
        const std::string screen = t->Screen();
        EXPECT_NE(screen.find("spurscope: stopped by Ctrl-C"), std::string::npos) << c.where << "\n"
                                                                                  << screen;
        EXPECT_EQ(screen.find("stopped by Ctrl-C"), screen.rfind("stopped by Ctrl-C"))
            << "said once: " << screen;
        std::filesystem::remove(dir / "rc");
    }
}

// Long drawing shows how far it is on the note line: what is drawn and how many of how many.
TEST_F(AtATerminal, ALongWalkOfTicsShowsHowFarItIs) {
    auto t = Start("spurscope", "--rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1e-7,0.5 --grid");
    Answer(*t, {{"screen-1.png", ""}, {"screen-2.png", ""}});
    EXPECT_TRUE(t->WaitForOnPane("[drawing tics of the horizontal axis: ", 10)) << t->Pane();
    const std::string pane = t->Pane();
    EXPECT_NE(pane.find(" of 159 999 999, "), std::string::npos) << pane;
    EXPECT_NE(pane.find(" KB written]"), std::string::npos) << pane;
    t->Keys("C-c");
    EXPECT_EQ(t->WaitForExit(10), 130) << t->Screen();
}

// A terminal too small for the text screen says so; made large enough, it shows the screen.
TEST_F(AtATerminal, ASmallTerminalSaysSoAndAResizeRedraws) {
    auto t = Start("spurpen", "", 60, 20);
    ASSERT_TRUE(t->WaitFor("The terminal is 60x20: the text screen needs 80x25")) << t->Screen();
    t->Resize(80, 25);
    ASSERT_TRUE(t->WaitFor("press a key")) << t->Screen();
    t->Keys("Enter");
    ASSERT_TRUE(t->WaitFor("MAX INPUT FREQUENCY =")) << t->Screen();
    EXPECT_NE(t->Screen().find("FOR HP74XX PLOTTER"), std::string::npos)
        << "the whole page is drawn: " << t->Screen();
    t->Keys("C-c");
    EXPECT_EQ(t->WaitForExit(10), 130);
}

} // namespace

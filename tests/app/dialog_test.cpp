/*
 * Plays the question dialog and the boundary questions against a scripted console, then checks
 * what they leave behind: the stored parameters, the text screen, the transcript, the plot file
 * and the input not yet read. Answers are queued as lines before a phase runs; those given as
 * flags are put in place by TakeChartOptions and meet their questions without using up a line.
 * Faults arrive as platform::ProgramExit, whose code and message are compared. Parameters,
 * options, spur table and selected build are global, so the fixtures reset them around each test,
 * and the tests that loop over cases call StartCase to clear screen and input between them.
 */
#include "app/chart_options.h"
#include "app/parameters.h"
#include "app/phases.h"
#include "app/program.h"
#include "app/spur_table.h"
#include "crt/console.h"
#include "graphics/plot_fixture.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/text_input.h"
#include "support/case_name.h"
#include "support/golden.h"
#include "support/host_script.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// A fresh machine with its text screen, a scripted console, and a plot open on the HP-GL file
// with the 0 to 10 window of the explanation diagram.
class DialogTest : public plottest::PlotTest {
  protected:
    // The base class comes first because the console needs a machine to be built on. The window is
    // set after the plot is opened, so the dialog finds both ready when it writes values into the
    // diagram.
    void SetUp() override {
        PlotTest::SetUp();
        crt::Reset();
        app::ResetParameters();
        app::SelectBuild(app::kPlotterBuild);
        script = std::make_unique<platform::ScriptedConsole>(platform::machine());
        crt::ClearScreen();
        OpenFilePlot();
        graphics::SetWorldWindow(0, 10, 0, 10);
    }
    // The console is dropped before the base class takes down what it was built on. Options and
    // spur table are cleared here because some tests fill them from flags.
    void TearDown() override {
        app::ResetChartOptions();
        app::ResetSpurTable();
        script.reset();
        app::SelectBuild(app::kPlotterBuild);
        PlotTest::TearDown();
    }
    void Push(const Lines& lines) {
        for (const auto& l : lines)
            script->pushLine(l);
    }
    // A new case of a table: the answers left over are dropped, the screen cleared, and the
    // case's answers queued.
    void StartCase(const Lines& answers) {
        // Cases may end with lines unread. After "lower-case y" in the boundary test, for example,
        // one "Y" and "left over" are still queued and would answer the next case's first
        // questions.
        while (script->readLine()) {
        }
        platform::resetTextInput();
        crt::ClearScreen();
        Push(answers);
    }
    // The error stop of the phase, or a failure when it ran through.
    template <class F> platform::ProgramExit StopOf(F phase) {
        try {
            phase();
        } catch (const platform::ProgramExit& e) {
            return e;
        }
        // The function has to return something, so it records the failure and goes on. The callers
        // expect codes other than 0, so their comparisons fail as well.
        ADD_FAILURE() << "no error stop";
        return platform::ProgramExit(0, "");
    }
    // Characters stand at the even offsets of the text page at B800, attributes at the odd ones.
    static std::string Row(unsigned row) {
        std::string s;
        for (unsigned col = 0; col < 80; ++col)
            s += char(platform::machine().mem.read8(
                platform::FarPtr{0xB800, uint16_t((row * 80 + col) * 2)}));
        return s;
    }
    // Row 5, column 29 has its attribute at (400 + 29) * 2 + 1 = 859.
    static uint8_t Attribute(unsigned row, unsigned col) {
        return platform::machine().mem.read8(
            platform::FarPtr{0xB800, uint16_t((row * 80 + col) * 2 + 1)});
    }
    // A screen row: the prompt from its column, the answer from column 51.
    static std::string PromptRow(unsigned col, const std::string& prompt,
                                 const std::string& answer) {
        // Prompt and answer together must not pass column 80: the subtraction is unsigned and
        // would wrap to a huge count. For " MAX INPUT FREQUENCY = " and "150 MHz" it is 28 + 23 +
        // 7 = 58, leaving 22 blanks.
        std::string s = std::string(col, ' ') + prompt + answer;
        return s + std::string(80 - s.size(), ' ');
    }
    std::unique_ptr<platform::ScriptedConsole> script;
};

// In the order of the questions, with each maximum before its minimum. Leading blanks, a tab and
// trailing words are mixed in on purpose, and the last entry must stay the grids answer because
// GridsTest replaces it.
const Lines kAnswersWithUnits = {"150 MHz", "  50 MHz",   "70",    "\t30 kHz", "10",
                                 "5 th",    "10 per tic", "5 MHz", "N"};

TEST_F(DialogTest, AnswersWithUnitsAreStoredAsTheirNumbers) {
    Push(kAnswersWithUnits);
    app::EnterParameters();
    const auto& p = app::ChartParameters;
    EXPECT_EQ(p.maxInputFrequency, 150);
    EXPECT_EQ(p.minInputFrequency, 50);
    EXPECT_EQ(p.loFrequency, 70);
    EXPECT_EQ(p.maxOutputFrequency, 30);
    EXPECT_EQ(p.minOutputFrequency, 10);
    EXPECT_EQ(p.maxOrder, 5);
    EXPECT_EQ(p.inputTicSpacing, 10);
    EXPECT_EQ(p.outputTicSpacing, 5);
    EXPECT_EQ(p.drawGrids, 0);
    // Checked at compile time: the frequencies are four-byte values and the order a two-byte one,
    // which fits the range -32767 to 32767 named in the error for a too large order.
    static_assert(sizeof p.maxInputFrequency == 4 && sizeof p.maxOrder == 2 &&
                  sizeof p.drawGrids == 2);
}

TEST_F(DialogTest, ScreenAtTheEndOfTheDialog) {
    Push(kAnswersWithUnits);
    app::EnterParameters();
    // 29 + 23 + 28 = 80 columns, with the heading in reverse video from column 29 to 51.
    EXPECT_EQ(Row(5), std::string(29, ' ') + "INPUT FREQUENCY VALUES:" + std::string(28, ' '));
    for (unsigned col = 29; col <= 51; ++col)
        EXPECT_EQ(Attribute(5, col), 0x70) << col;
    struct Line {
        unsigned col;
        std::string prompt;
    };
    const Line lines[] = {
        {28, " MAX INPUT FREQUENCY = "},
        {28, " MIN INPUT FREQUENCY = "},
        {28, "      L.O. FREQUENCY = "},
        {28, "MAX OUTPUT FREQUENCY = "},
        {28, "MIN OUTPUT FREQUENCY = "},
        {28, "           MAX ORDER = "},
        {16, "INPUT FREQUENCY AXIS TIC SPACING = "},
        {15, "OUTPUT FREQUENCY AXIS TIC SPACING = "},
        {32, "DRAW GRIDS (Y/N) ? "},
    };
    for (unsigned i = 0; i < 9; ++i) {
        const unsigned row = 6 + i;
        // Every prompt ends just before column 51, so the answers line up below each other
        // whatever the length of the prompt.
        EXPECT_EQ(lines[i].col + lines[i].prompt.size(), 51u) << "row " << row;
        // The answer as typed, a tab echoed as the character itself.
        EXPECT_EQ(Row(row), PromptRow(lines[i].col, lines[i].prompt, kAnswersWithUnits[i]))
            << "row " << row;
    }
    // The nine questions fill rows 6 to 14, and nothing may be written below them.
    for (unsigned row = 15; row < 25; ++row)
        EXPECT_EQ(Row(row), std::string(80, ' ')) << row;
}

// The same nine values come in as typed lines, as a mixture and as flags only. Parameters, screen
// and transcript must not show which way was used.
TEST_F(DialogTest, AnswersGivenAsFlagsMeetTheirQuestionsAndTheRestAreRead) {
    struct Case {
        const char* name;
        std::vector<std::string> flags;
        Lines answers; // read from the input
    };
    const Case cases[] = {
        {"all nine read", {}, {"18", "2", "20", "6", "0.5", "5", "1", "0.5", "Y"}},
        {"a partial set",
         {"--lo=20", "--order", "5", "--grid"},
         {"18", "2", "6", "0.5", "1", "0.5"}},
        {"all nine as flags",
         {"--rf=2:18", "--lo=20", "--if=0.5:6", "--order=5", "--tics=1,0.5", "--grid"},
         {}},
    };
    std::string firstTranscript, firstScreen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since TakeChartOptions removes the flags it recognises and the case itself is
        // const.
        std::vector<std::string> flags = c.flags;
        ASSERT_EQ(app::TakeChartOptions(flags, app::kPlotterBuild), "");
        StartCase(c.answers);
        // A marker behind the answers: if the dialog read one line too many, it would be missing
        // at the end of the case.
        Push({"left over"});
        // The transcript grows over all cases, so only the part after this mark belongs to the
        // current one.
        const std::size_t before = script->transcriptText().size();
        app::EnterParameters();
        const auto& p = app::ChartParameters;
        EXPECT_EQ(std::tuple(p.maxInputFrequency, p.minInputFrequency, p.loFrequency,
                             p.maxOutputFrequency, p.minOutputFrequency, p.maxOrder,
                             p.inputTicSpacing, p.outputTicSpacing, p.drawGrids),
                  std::tuple(18.f, 2.f, 20.f, 6.f, 0.5f, int16_t(5), 1.f, 0.5f, uint16_t(1)));
        std::string screen;
        // The heading, the nine questions and the row below them.
        for (unsigned row = 5; row < 16; ++row)
            screen += Row(row) + "\n";
        const std::string transcript = script->transcriptText().substr(before);
        // The first case, with everything typed, sets the pattern for the others. It therefore has
        // to stay first in the table.
        if (firstTranscript.empty()) {
            firstTranscript = transcript;
            firstScreen = screen;
            EXPECT_NE(transcript.find("DRAW GRIDS (Y/N) ? Y\r\n"), std::string::npos);
        }
        EXPECT_EQ(transcript, firstTranscript) << "the answers stand in the transcript as typed";
        EXPECT_EQ(screen, firstScreen);
        EXPECT_EQ(script->readLine(), std::optional<std::string>("left over"));
    }
}

TEST_F(DialogTest, ValuesWrittenIntoTheDiagram) {
    // Negative, fractional, zero and eight-digit values exercise the number formatting. 12345678
    // lies below 2^24 and so is held exactly by a float.
    Push({"1000", "-2.5", "70.1234", "12345678", "0", "3", "1", "1", "Y"});
    app::EnterParameters();
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/diagram_values.hgl", FileBytes()));
}

struct GridsCase {
    const char* answer;
    int drawGrids;
};
class GridsTest : public DialogTest, public testing::WithParamInterface<GridsCase> {};

// The first character alone decides: "No" turns the grids off, while " N" with its leading blank
// and an empty answer leave them on.
TEST_P(GridsTest, OnlyCapitalNTurnsTheGridsOff) {
    // Drops the "N" at the end of the shared answers to make room for the case's own.
    Lines answers(kAnswersWithUnits.begin(), kAnswersWithUnits.end() - 1);
    answers.push_back(GetParam().answer);
    Push(answers);
    app::EnterParameters();
    EXPECT_EQ(app::ChartParameters.drawGrids, GetParam().drawGrids);
}

INSTANTIATE_TEST_SUITE_P(Answers, GridsTest,
                         testing::Values(GridsCase{"N", 0}, GridsCase{"No", 0}, GridsCase{"n", 1},
                                         GridsCase{"Y", 1}, GridsCase{"y", 1}, GridsCase{"", 1},
                                         GridsCase{" N", 1}),
                         [](const testing::TestParamInfo<GridsCase>& i) {
                             return testsupport::CaseName({"answer", i.param.answer});
                         });

struct StopCase {
    const char* name;
    Lines answers;
    int code;
    std::string message;
};

TEST_F(DialogTest, MalformedAnswersStopTheProgramAndKeepTheDialog) {
    // The messages quote the prompt without its outer blanks and the answer as read. Running out
    // of lines has code 1 and quotes no answer.
    const StopCase cases[] = {
        {"not a number",
         {"abc"},
         106,
         "error 106: not a number for \"MAX INPUT FREQUENCY =\": read \"abc\""},
        {"order out of range",
         {"100", "10", "70", "50", "0", "40000"},
         201,
         "error 201: number out of range -32767 to 32767 for \"MAX ORDER =\": read \"40000\""},
        {"too few lines",
         {"100", "10", "70", "50", "0"},
         1,
         "end of input: no answer for \"MAX ORDER =\""},
        {"no grids answer",
         {"100", "10", "70", "50", "0", "3", "10", "10"},
         1,
         "end of input: no answer for \"DRAW GRIDS (Y/N) ?\""},
        {"a real too large",
         {"100", "10", "70", "50", "0", "3", "1e39"},
         205,
         "error 205: number too large for \"INPUT FREQUENCY AXIS TIC SPACING =\": read "
         "\"1e39\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No marker line is queued here: the cases with too few lines need the input to end right
        // after their last answer, and a marker would be taken as the next one.
        StartCase(c.answers);
        auto e = StopOf([] { app::EnterParameters(); });
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), c.message);
        // What was on the screen before the stop must still be there to read.
        EXPECT_EQ(Row(5).substr(29, 23), "INPUT FREQUENCY VALUES:") << "the dialog stays";
    }
}

// Answers that reach a division or a store the run time cannot do.
TEST_F(DialogTest, ArithmeticFaultsOfTheLayoutStopTheProgram) {
    // Each answer is valid by itself, so the dialog accepts it and the fault comes up in the
    // layout. In the last case both limits fit a float, but their distance of 6e38 passes the
    // largest one, about 3.4e38.
    const StopCase cases[] = {
        {"zero input tic spacing",
         {"100", "10", "70", "50", "0", "3", "0", "10", "N"},
         200,
         "error 200: division by zero (number of input tic intervals)"},
        {"zero input range",
         {"10", "10", "70", "50", "0", "3", "10", "10", "N"},
         200,
         "error 200: division by zero (horizontal scale of the world window)"},
        {"zero output range",
         {"100", "10", "70", "5", "5", "3", "10", "10", "N"},
         200,
         "error 200: division by zero (vertical scale of the world window)"},
        {"input range beyond a real",
         {"3e38", "-3e38", "70", "50", "0", "3", "1e37", "10", "N"},
         205,
         "error 205: floating point overflow (horizontal span of the world window)"},
    };
    // The screen build draws the chart on the device already selected: the plot file here.
    app::SelectBuild(app::kScreenBuild);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.answers);
        auto e = StopOf([] {
            app::EnterParameters();
            graphics::SelectDevice(graphics::kPlotFile);
            app::LayOutChart();
        });
        EXPECT_EQ(e.code(), c.code);
        // Three of the cases share code 200, so only the text tells which division failed.
        EXPECT_EQ(e.message(), c.message);
    }
}

// The boundary questions on a chart of 10 to 100 across and 0 to 50 up, the bounds widened as
// the spur lines leave them.
class BoundaryTest : public DialogTest {
  protected:
    // The parameters are set after the base class has reset them. The closing Sent() takes away
    // what the preparation put into the plot, so that a test sees only the output of the phase.
    void SetUp() override {
        DialogTest::SetUp();
        auto& p = app::ChartParameters;
        p.minInputFrequency = 10 * 0.99999f;
        p.maxInputFrequency = 100 * 1.00001f;
        p.minOutputFrequency = 0;
        p.maxOutputFrequency = 50 * 1.00001f;
        graphics::SetWorldWindow(10, 100, 0, 50);
        Sent();
    }
};

struct BoundaryCase {
    const char* name;
    Lines answers;
    std::vector<std::string> rows; // rows 1 on, as they stand after the phase
    const char* golden;            // what reached the plot, or nullptr for nothing
};

// The prompts end before column 51 here too: 13 + 38 for the first question, 31 + 20 for the input
// values.
TEST_F(BoundaryTest, QuestionsAndLines) {
    const std::string io = std::string(13, ' ') + "ADD I/O FILTER BOUNDARY LINES (Y/N) ? ";
    const std::string in = std::string(22, ' ') + "ADD INPUT BOUNDARIES (Y/N) ? ";
    const std::string out = std::string(21, ' ') + "ADD OUTPUT BOUNDARIES (Y/N) ? ";
    const std::string upIn = std::string(31, ' ') + "UPPER INPUT VALUE = ";
    const std::string lowIn = std::string(31, ' ') + "LOWER INPUT VALUE = ";
    const std::string upOut = std::string(30, ' ') + "UPPER OUTPUT VALUE = ";
    const std::string lowOut = std::string(30, ' ') + "LOWER OUTPUT VALUE = ";
    // The first question takes only capital Y as yes, so "y" ends the phase at once. The empty
    // last row in each list shows that no further question followed.
    const BoundaryCase cases[] = {
        {"lower-case y skips the phase", {"y", "Y", "Y"}, {io + "y", ""}, nullptr},
        {"no to both", {"Y", "N", "n"}, {io + "Y", in + "N", out + "n", ""}, nullptr},
        {"declining the input still asks the output",
         {"Y", "", "Y", "40 MHz", "20"},
         {io + "Y", in, out + "Y", upOut + "40 MHz", lowOut + "20", ""},
         "tests/app/golden/boundaries_output.hgl"},
        {"both pairs, upper first",
         {"Y", "Y", "30", "10", "Y", "40", "20"},
         {io + "Y", in + "Y", upIn + "30", lowIn + "10", out + "Y", upOut + "40", lowOut + "20",
          ""},
         "tests/app/golden/boundaries_both.hgl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCase(c.answers);
        Push({"left over"});
        app::AddFilterBoundaries();
        for (unsigned i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(Row(1 + i), c.rows[i] + std::string(80 - c.rows[i].size(), ' '))
                << "row " << 1 + i;
        // Taken once in every case, also where nothing is expected, so that stray output cannot
        // slip into the comparison of the next case.
        const std::string sent = Sent();
        if (c.golden)
            EXPECT_TRUE(testsupport::MatchesGolden(c.golden, sent));
        else
            EXPECT_EQ(sent, "");
        auto next = script->readLine();
        // The initial "l" of the name picks out the lower-case case, whose unread "Y" comes before
        // the marker; no other case name may start with that letter. rfind from position 0 tests
        // for a prefix.
        EXPECT_TRUE(next && next->rfind(c.name[0] == 'l' ? "Y" : "left over", 0) == 0)
            << "the phase reads its answers and no more";
    }
}

// One flag gives all five answers: yes to the boundaries, no to the input pair, yes to the output
// pair, and the two values. The flag names the lower value first while the dialog asks for the
// upper, so 20:40 must appear as 40, then 20.
TEST_F(BoundaryTest, FilterFlagsAnswerTheQuestionsAndFillTheTable) {
    std::vector<std::string> flags{"--if-filter=20:40"};
    ASSERT_EQ(app::TakeChartOptions(flags, app::kPlotterBuild), "");
    Push({"left over"});
    app::AddFilterBoundaries();
    const std::string io = std::string(13, ' ') + "ADD I/O FILTER BOUNDARY LINES (Y/N) ? Y";
    const std::string in = std::string(22, ' ') + "ADD INPUT BOUNDARIES (Y/N) ? N";
    const std::string out = std::string(21, ' ') + "ADD OUTPUT BOUNDARIES (Y/N) ? Y";
    const std::string upOut = std::string(30, ' ') + "UPPER OUTPUT VALUE = 40";
    const std::string lowOut = std::string(30, ' ') + "LOWER OUTPUT VALUE = 20";
    unsigned row = 1;
    for (const auto& r : {io, in, out, upOut, lowOut})
        EXPECT_EQ(Row(row++), r + std::string(80 - r.size(), ' '));
    // The same picture as for the typed answers "40 MHz" and "20" in the test above.
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/boundaries_output.hgl", Sent()));
    // The declined pair stays empty in the table and does not become a pair of zeros.
    EXPECT_FALSE(app::SpurTable.input);
    ASSERT_TRUE(app::SpurTable.output);
    EXPECT_EQ(app::SpurTable.output->upper, 40);
    EXPECT_EQ(app::SpurTable.output->lower, 20);
    EXPECT_EQ(script->readLine(), std::optional<std::string>("left over"));
}

TEST_F(BoundaryTest, MalformedValueStops) {
    // The upper value is asked first, so the stop comes before the lower one is reached.
    Push({"Y", "Y", "abc"});
    auto e = StopOf([] { app::AddFilterBoundaries(); });
    EXPECT_EQ(e.code(), 106);
    EXPECT_EQ(e.message(), "error 106: not a number for \"UPPER INPUT VALUE =\": read \"abc\"");
}

} // namespace

/*
 * Checks how command-line flags become answers to the questions of the dialog. TakeChartOptions
 * gets the argument list and a build, takes its own flags out of the list, leaves the others, and
 * returns an error message or an empty string. What it learns lands in the global
 * app::ChartOptions, where the answers are a map from prompt text to answer text. Two helpers run
 * it on a copy of the list and return the answers or the message; tests that look at the remaining
 * arguments call it directly. The global outlives a test, so the fixture resets it afterwards.
 */
#include "app/chart_options.h"
#include "app/dialog.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Answers = std::map<std::string, std::string, std::less<>>;

// The list is taken by value, so the flags removed here stay in the caller's own list. An error is
// recorded as a failure but does not end the test.
Answers AnswersOf(Args args, const app::BuildSettings& build = app::kPlotterBuild) {
    const std::string error = app::TakeChartOptions(args, build);
    EXPECT_EQ(error, "");
    return app::ChartOptions.answers;
}

std::string ErrorOf(Args args, const app::BuildSettings& build = app::kPlotterBuild) {
    return app::TakeChartOptions(args, build);
}

// Leaves no answers behind for the tests of the dialog.
class ChartOptions : public testing::Test {
  protected:
    void TearDown() override { app::ResetChartOptions(); }
};

} // namespace

TEST_F(ChartOptions, FlagsAnswerTheirQuestionsAsTyped) {
    // Values follow the flag after "=" or as the next argument. A range is written minimum first,
    // so 2:18 answers the maximum question with 18 and the minimum question with 2. The text is
    // kept as typed: 6E0 does not become 6.
    const Answers a = AnswersOf(
        {"--rf=2:18", "--lo", "20", "--if=.5:6E0", "--order=-3", "--tics=1,0.5", "--no-grid"});
    const Answers expected{
        {std::string(app::kMaxInputPrompt), "18"},
        {std::string(app::kMinInputPrompt), "2"},
        {std::string(app::kLoPrompt), "20"},
        {std::string(app::kMaxOutputPrompt), "6E0"},
        {std::string(app::kMinOutputPrompt), ".5"},
        {std::string(app::kMaxOrderPrompt), "-3"},
        {std::string(app::kInputTicPrompt), "1"},
        {std::string(app::kOutputTicPrompt), "0.5"},
        {std::string(app::kGridsPrompt), "N"},
        // All nine given: the boundary questions are answered too, with no.
        {std::string(app::kBoundariesPrompt), "N"},
        {std::string(app::kInputBoundariesPrompt), "N"},
        {std::string(app::kOutputBoundariesPrompt), "N"},
    };
    EXPECT_EQ(a, expected);
}

TEST_F(ChartOptions, LaterQuestionsByTheFlagsGiven) {
    struct Case {
        const char* name;
        Args args;
        // Only a reference, so it must be bound to something that outlives the table, such as the
        // build constants used below.
        const app::BuildSettings& build;
        Answers later; // the answers beyond the nine chart questions
    };
    // Six flags that answer all nine chart questions: two each from --rf, --if and --tics, one
    // each from --lo, --order and --grid.
    const Args nine{"--rf=2:18", "--lo=20", "--if=0.5:6", "--order=5", "--tics=1,0.5", "--grid"};
    auto with = [&](Args more) {
        Args a = nine;
        a.insert(a.end(), more.begin(), more.end());
        return a;
    };
    const std::string io(app::kBoundariesPrompt), in(app::kInputBoundariesPrompt),
        out(app::kOutputBoundariesPrompt), pr(app::kPrintoutPrompt);
    // A filter flag answers its own side with Y and the other side with N, even when the chart
    // questions are still open. Only a complete chart turns missing filters into N. The printout
    // question gets an answer in the screen build alone.
    const Case cases[] = {
        {"a partial set asks the rest", {"--lo=20"}, app::kPlotterBuild, {}},
        {"an input filter alone: no output boundaries",
         {"--rf-filter=4.5:15.5"},
         app::kPlotterBuild,
         {{io, "Y"},
          {in, "Y"},
          {out, "N"},
          {std::string(app::kLowerInputPrompt), "4.5"},
          {std::string(app::kUpperInputPrompt), "15.5"}}},
        {"an output filter alone",
         {"--if-filter=1.25:5.25"},
         app::kPlotterBuild,
         {{io, "Y"},
          {in, "N"},
          {out, "Y"},
          {std::string(app::kLowerOutputPrompt), "1.25"},
          {std::string(app::kUpperOutputPrompt), "5.25"}}},
        {"the whole chart on the screen: no printout",
         nine,
         app::kScreenBuild,
         {{io, "N"}, {in, "N"}, {out, "N"}, {pr, "N"}}},
        {"the printout asked for",
         with({"--print"}),
         app::kScreenBuild,
         {{io, "N"}, {in, "N"}, {out, "N"}, {pr, "Y"}}},
        {"the printout declined in a partial set", {"--no-print"}, app::kScreenBuild, {{pr, "N"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is reset between the cases, so each parse has to start afresh: an answer left by
        // the input filter case would show up in the output filter case.
        Answers a = AnswersOf(c.args, c.build);
        // Takes out the nine chart answers where present, since a partial set holds only some of
        // them; what remains is compared whole, so an unexpected extra answer fails too.
        for (auto q : {app::kMaxInputPrompt, app::kMinInputPrompt, app::kLoPrompt,
                       app::kMaxOutputPrompt, app::kMinOutputPrompt, app::kMaxOrderPrompt,
                       app::kInputTicPrompt, app::kOutputTicPrompt, app::kGridsPrompt})
            if (auto it = a.find(q); it != a.end()) a.erase(it);
        EXPECT_EQ(a, c.later);
    }
}

TEST_F(ChartOptions, OtherArgumentsStayForTheMachine) {
    Args args{"--adapter=cga", "--lo=20", "--output-dir", "out",
              "--table=t.csv", "--quiet", "--",           "--order=5"};
    ASSERT_EQ(app::TakeChartOptions(args, app::kPlotterBuild), "");
    // The remaining arguments keep their order, and "--" itself stays, with the --order after it
    // untouched. The value "out" stays beside its --output-dir.
    EXPECT_EQ(args, (Args{"--adapter=cga", "--output-dir", "out", "--quiet", "--", "--order=5"}));
    EXPECT_EQ(app::ChartOptions.tableFile, "t.csv");
    EXPECT_FALSE(app::PresetAnswer(app::kMaxOrderPrompt)) << "nothing after --";

    Args print{"--print"};
    ASSERT_EQ(app::TakeChartOptions(print, app::kPlotterBuild), "");
    EXPECT_EQ(print, Args{"--print"}) << "the plotter build has no printout";
}

TEST_F(ChartOptions, BadValuesNameTheirFlag) {
    struct Case {
        Args args;
        std::string error;
    };
    // The message opens with the argument as typed, then quotes the part that failed. A range is
    // split at its first colon, so 1:2:3 leaves "2:3" as the bad maximum. 1e39 is refused because
    // a float ends near 3.4e38. A flag is not swallowed as the value of the --lo before it.
    const Case cases[] = {
        {{"--order=abc"}, "--order=abc: not an integer: \"abc\""},
        {{"--order=2.5"}, "--order=2.5: not an integer: \"2.5\""},
        {{"--order=32768"}, "--order=32768: number out of range -32767 to 32767: \"32768\""},
        {{"--rf=5"}, "--rf=5: MIN:MAX wanted"},
        {{"--rf=9:x"}, "--rf=9:x: not a number: \"x\""},
        {{"--rf=:9"}, "--rf=:9: not a number: \"\""},
        {{"--rf=1:2:3"}, "--rf=1:2:3: not a number: \"2:3\""},
        {{"--if=0.5:6 MHz"}, "--if=0.5:6 MHz: not a number: \"6 MHz\""},
        {{"--lo=150MHz"}, "--lo=150MHz: not a number: \"150MHz\""},
        {{"--lo=1e39"}, "--lo=1e39: number too large: \"1e39\""},
        {{"--tics=1:2"}, "--tics=1:2: IN,OUT wanted"},
        {{"--if-filter=1.25"}, "--if-filter=1.25: LOWER:UPPER wanted"},
        {{"--lo"}, "option --lo needs a value F"},
        {{"--lo", "--if=0.5:6"},
         "option --lo needs a value F (--if=0.5:6 that follows it is an option)"},
        {{"--grid=yes"}, "option --grid takes no value"},
        {{"--rf=18:2"}, "--rf=18:2: 18 is above 2 (MIN:MAX wanted)"},
        {{"--if=6:0.5"}, "--if=6:0.5: 6 is above 0.5 (MIN:MAX wanted)"},
        {{"--rf-filter=15.5:4.5"}, "--rf-filter=15.5:4.5: 15.5 is above 4.5 (LOWER:UPPER wanted)"},
        {{"--table="}, "option --table needs a file name or -"},
        {{"--rf=2:18", "--lo=20", "--order=5", "--table-only"},
         "--table-only needs --rf, --lo, --if and --order"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.args), c.error);
}

TEST_F(ChartOptions, TableAloneGoesToStandardOutputUnlessNamed) {
    // The four flags that --table-only needs are all here; --tics and --grid are left out without
    // an error, as they concern only the drawing.
    Args args{"--rf=2:18", "--lo=20", "--if=0.5:6", "--order=5", "--table-only"};
    ASSERT_EQ(app::TakeChartOptions(args, app::kPlotterBuild), "");
    EXPECT_EQ(app::ChartOptions.tableFile, "-");
    EXPECT_TRUE(app::ChartOptions.tableOnly);
}

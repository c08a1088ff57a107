/*
 * Turns command-line flags into answers for the chart dialog, then drives the run and writes the
 * table, plan chart and report. A flag's numbers are stored as text under the prompt of the
 * question they answer, so they are judged by the same readers as typed answers. TakeChartOptions
 * fills ChartOptions first, an L.O. search may then replace the L.O. answer, and after that the
 * run goes through launch or, with --table-only, straight to the writers. The plan is built from
 * SpurTable, so it can be requested only after the run or TabulateSpurLines. The reading and
 * writing steps report failure as a text, with "" for success, and RunFromCommandLine turns these
 * into exit codes.
 */
#include "app/chart_options.h"

#include "app/dialog.h"
#include "app/parameters.h"
#include "app/spur_table.h"
#include "plan_chart/scene.h"
#include "planner/plan_table.h"
#include "platform/core/machine.h"
#include "platform/core/option_table.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/runtime/text_input.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <unistd.h>

namespace app {

// What the flags of this run gave. TakeChartOptions resets and fills it; later ReadLevelsFile adds
// the parsed levels and SearchLoValues overwrites the L.O. answer, so its contents depend on how
// far the run has come.
ChartOptionsRecord ChartOptions;

namespace {

// What could not be written is not an error of the command line.
constexpr int kOutputFailedExitCode = 74;
// --check: an unwanted product at or above the threshold enters the filter window.
constexpr int kCheckFailedExitCode = 3;
// The most L.O. values one search evaluates.
constexpr int64_t kMostLoValues = 100000;

// The ranking of the L.O. search of this run, best first (empty: no search).
std::vector<planner::LoRank> LoRanking;

// A flag with a value: one number, or two separated by sep, each answering one question.
struct ValueFlag {
    // Without the leading dashes: the lookup in TakeChartOptions and the messages put them in
    // front.
    const char* name;
    const char* form; // how the value is written, for the messages
    char sep;         // 0: one number
    // Chooses readIntegerText over readRealText in CheckNumber.
    bool integer;
    std::string_view first, second; // the questions the numbers answer, in the value's order
};

// Flags whose numbers go straight to dialog questions. For a range the lower end comes first,
// which the upward check in TakeValue relies on. --lo is listed for its single-number form; a
// value with a colon is taken by TakeLoSweep before this table is used.
const ValueFlag kValueFlags[] = {
    {"rf", "MIN:MAX", ':', false, kMinInputPrompt, kMaxInputPrompt},
    {"lo", "F", 0, false, kLoPrompt, {}},
    {"if", "MIN:MAX", ':', false, kMinOutputPrompt, kMaxOutputPrompt},
    {"order", "K", 0, true, kMaxOrderPrompt, {}},
    {"tics", "IN,OUT", ',', false, kInputTicPrompt, kOutputTicPrompt},
    {"rf-filter", "LOWER:UPPER", ':', false, kLowerInputPrompt, kUpperInputPrompt},
    {"if-filter", "LOWER:UPPER", ':', false, kLowerOutputPrompt, kUpperOutputPrompt},
};

// The same value goes to readOption here and to launch through ProgramOptionsOf, so both read the
// option table for the same kind of build.
unsigned UsesOf(const BuildSettings& build) {
    return build.build == Build::Screen ? platform::kUsesPrinter : platform::kUsesPlotter;
}

// The nine answers of the chart dialog.
const std::string_view kChartQuestions[] = {
    kMaxInputPrompt, kMinInputPrompt, kLoPrompt,        kMaxOutputPrompt, kMinOutputPrompt,
    kMaxOrderPrompt, kInputTicPrompt, kOutputTicPrompt, kGridsPrompt,
};

// Looks only for the presence of an answer; an empty text would count as given too.
bool Given(std::string_view prompt) {
    return ChartOptions.answers.count(prompt) != 0;
}

// Replaces an earlier answer to the same question, so the last of several equal flags wins and the
// L.O. search can put its result over the start value.
void Answer(std::string_view prompt, std::string text) {
    ChartOptions.answers[std::string(prompt)] = std::move(text);
}

// One number of a flag's value, read by the dialog's rules; "" when it is one.
std::string CheckNumber(const ValueFlag& f, const std::string& value, const std::string& text) {
    // The value is passed whole beside the part being read, so that a message shows the flag as
    // typed: for --rf=abc:200 it quotes the whole value and then "abc".
    const platform::NumberReading r =
        f.integer ? platform::readIntegerText(text) : platform::readRealText(text);
    if (r.error == 0) return "";
    return std::string("--") + f.name + "=" + value + ": " + r.problem + ": \"" + text + "\"";
}

// Splits, checks and then stores: --rf=100:200 becomes "100" under the minimum input prompt and
// "200" under the maximum. Nothing is stored until the whole value has passed, and both ends of a
// pair are stored together, so later code may test one end to know about both.
std::string TakeValue(const ValueFlag& f, const std::string& value) {
    std::string parts[2] = {value, {}};
    if (f.sep) {
        const auto at = value.find(f.sep);
        // The split is at the first separator. A second one stays in the second part, where
        // CheckNumber has to judge it.
        if (at == std::string::npos)
            return std::string("--") + f.name + "=" + value + ": " + f.form + " wanted";
        parts[0] = value.substr(0, at);
        parts[1] = value.substr(at + 1);
    }
    // A flag without a separator has an empty second part, which must not be checked as a number.
    for (int i = 0; i < (f.sep ? 2 : 1); ++i)
        if (auto e = CheckNumber(f, value, parts[i]); !e.empty()) return e;
    // A range (MIN:MAX, LOWER:UPPER) runs upwards.
    if (f.sep == ':' &&
        platform::readRealText(parts[0]).real > platform::readRealText(parts[1]).real)
        return std::string("--") + f.name + "=" + value + ": " + parts[0] + " is above " +
               parts[1] + " (" + f.form + " wanted)";
    // The text is kept rather than the number read, so that Entered can later recover the digits
    // as written.
    Answer(f.first, parts[0]);
    if (f.sep) Answer(f.second, parts[1]);
    return "";
}

// The boundary and printout questions, from the flags given.
void AnswerLaterQuestions(bool inputFilter, bool outputFilter, std::optional<bool> print,
                          const BuildSettings& build) {
    // Stays true only when all nine chart questions have answers. Only then may a missing filter
    // or print flag be taken as N; otherwise the questions are left to the dialog.
    bool complete = true;
    for (auto q : kChartQuestions)
        complete = complete && Given(q);
    // One filter flag settles all three boundary questions: --rf-filter alone gives Y, Y for the
    // input side and N for the output side.
    if (inputFilter || outputFilter || complete) {
        Answer(kBoundariesPrompt, inputFilter || outputFilter ? "Y" : "N");
        Answer(kInputBoundariesPrompt, inputFilter ? "Y" : "N");
        Answer(kOutputBoundariesPrompt, outputFilter ? "Y" : "N");
    }
    // Only the screen build gets this answer. Here print may be empty with all nine answers given,
    // which counts as N, while an explicit --print or --no-print is used even when the chart
    // answers are incomplete.
    if (build.build == Build::Screen && (print || complete))
        Answer(kPrintoutPrompt, print.value_or(false) ? "Y" : "N");
}

// A range answered upside down leaves the chart without a product line; it is drawn as asked,
// and one line at the end says why it is empty.
void WarnOfEmptyChart() {
    // TakeValue refuses a reversed range in a flag, so this concerns ranges that reached
    // ChartParameters by another way, such as typed answers. Equal ends give no warning.
    const auto& p = ChartParameters;
    const bool input = p.minInputFrequency > p.maxInputFrequency;
    const bool output = p.minOutputFrequency > p.maxOutputFrequency;
    if (!input && !output) return;
    // With both ranges reversed the text names the input frequency and adds the output one at the
    // end; with one reversed it names that one alone.
    platform::hostWarning(std::string("the chart is empty: the minimum ") +
                          (input ? "input" : "output") + " frequency is above the maximum" +
                          (input && output ? ", for the output frequency too" : ""));
}

// The prompt must have an answer, because the find result is used without a test. Callers check
// with Given first or rely on the checks at the end of TakeChartOptions.
float RealAnswer(std::string_view prompt) {
    return platform::readRealText(ChartOptions.answers.find(prompt)->second).real;
}

// A run asked for the plan chart or report with the window, L.O. and order given needs no more:
// the tic questions without flags take the plan chart's own spacings and the grid question
// without one gets "Y" (the plan chart has a grid), so that the run asks nothing.
void AnswerTicsForPlanFiles() {
    // Without --chart or --report the tic and grid questions are left as they are, to be asked or
    // answered by flags.
    if (!ChartOptions.plan.wanted()) return;
    for (auto q : {kMaxInputPrompt, kMinInputPrompt, kLoPrompt, kMaxOutputPrompt, kMinOutputPrompt,
                   kMaxOrderPrompt})
        if (!Given(q)) return;
    // The spacing is worked out from the two ends of the range and a target for the tics, then
    // turned back into text, because answers are stored as text and read again by the dialog's
    // rules.
    auto step = [](std::string_view low, std::string_view high, int target) {
        return planner::ShortestText(
            plan_chart::TicStep(RealAnswer(low), RealAnswer(high), target));
    };
    // Testing the input tic alone is enough, since --tics stores both spacings or neither.
    if (!Given(kInputTicPrompt)) {
        Answer(kInputTicPrompt, step(kMinInputPrompt, kMaxInputPrompt, plan_chart::kInputTics));
        Answer(kOutputTicPrompt, step(kMinOutputPrompt, kMaxOutputPrompt, plan_chart::kOutputTics));
    }
    if (!Given(kGridsPrompt)) Answer(kGridsPrompt, "Y");
}

// The first word of an answer: what the dialog reads as its number.
std::string_view FirstWord(std::string_view text) {
    // Leading blanks and tabs are skipped and the word ends at the next one: "  10.7 MHz" gives
    // "10.7". A text of blanks gives an empty view. The result points into the caller's text and
    // must not outlive it.
    const auto from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) return {};
    text.remove_prefix(from);
    return text.substr(0, text.find_first_of(" \t"));
}

// A level or drive in dB: a number as written.
std::string TakeLevel(const std::string& name, const std::string& value,
                      std::optional<planner::Decimal>& into) {
    // Here name already carries its dashes, unlike ValueFlag::name, so the message adds none.
    into = planner::ParseDecimal(value);
    if (!into) return name + "=" + value + ": not a number: \"" + value + "\"";
    return "";
}

// Reads M and N as signed whole numbers: "+1,-1" becomes the product {1, -1}. ChartOptions is
// changed only after both have passed.
std::string TakeWanted(const std::string& value) {
    const auto at = value.find(',');
    int32_t mn[2] = {0, 0};
    bool ok = at != std::string::npos;
    for (int i = 0; ok && i < 2; ++i) {
        // The second part runs to the end of the value, so "1,2,3" yields "2,3" and fails below,
        // where reading stops at the second comma.
        std::string_view part =
            std::string_view(value).substr(i ? at + 1 : 0, i ? std::string::npos : at);
        // std::from_chars accepts a minus sign but no plus sign, so a leading plus is taken off
        // first.
        if (!part.empty() && part.front() == '+') part.remove_prefix(1);
        const auto r = std::from_chars(part.data(), part.data() + part.size(), mn[i]);
        // The reading must use up the whole part: from_chars stops at the first character it
        // cannot use, so without the pointer test "2x" would pass as 2. It skips no blanks either,
        // so "1, 2" is refused.
        ok = !part.empty() && r.ec == std::errc() && r.ptr == part.data() + part.size() &&
             mn[i] >= -32767 && mn[i] <= 32767;
    }
    if (!ok) return "--wanted=" + value + ": M,N wanted (two whole numbers from -32767 to 32767)";
    // 0,0 is no mixing product: its output is 0 at every input frequency.
    if (mn[0] == 0 && mn[1] == 0) return "--wanted=0,0: no product (M and N are both 0)";
    ChartOptions.wanted = planner::Product{mn[0], mn[1]};
    return "";
}

// --lo=MIN:MAX:STEP: the L.O. values of a search.
std::string TakeLoSweep(const std::string& value) {
    // Cuts the value at its first two colons: 100:200:10 gives "100", "200" and "10". ChartOptions
    // is touched only after the last check, so a refused sweep leaves no trace there.
    std::string parts[3];
    std::size_t from = 0;
    for (int i = 0; i < 3; ++i) {
        const auto at = i < 2 ? value.find(':', from) : std::string::npos;
        if (i < 2 && at == std::string::npos) return "--lo=" + value + ": F or MIN:MAX:STEP wanted";
        parts[i] = value.substr(from, at == std::string::npos ? at : at - from);
        // After the last part at is npos and the sum wraps to 0; the loop ends there, so the value
        // is not used.
        from = at + 1;
    }
    planner::Decimal d[3];
    for (int i = 0; i < 3; ++i) {
        // Each part is read twice: by the dialog's reader, which supplies the wording of a
        // problem, and then as a Decimal, which is what the sweep carries.
        const platform::NumberReading r = platform::readRealText(parts[i]);
        if (r.error != 0) return "--lo=" + value + ": " + r.problem + ": \"" + parts[i] + "\"";
        const auto exact = planner::ParseDecimal(FirstWord(parts[i]));
        if (!exact) return "--lo=" + value + ": too many digits: \"" + parts[i] + "\"";
        d[i] = *exact;
    }
    const planner::LoSweep sweep{d[0], d[1], d[2]};
    // The sign and zero test is made on the digits, so it catches both a STEP of 0 and a negative
    // one; either would never lead from MIN to MAX.
    if (d[2].digits <= 0) return "--lo=" + value + ": the STEP must be above 0";
    // MIN equal to MAX passes and leaves a single value to search.
    if (d[1].Value() < d[0].Value()) return "--lo=" + value + ": MAX lies below MIN";
    // The values are counted before any is evaluated, so an overlong search is refused at once.
    // Exactly kMostLoValues is still accepted.
    if (planner::LoCount(sweep) > kMostLoValues)
        return "--lo=" + value + ": more than " + std::to_string(kMostLoValues) + " L.O. values";
    ChartOptions.loSweep = sweep;
    Answer(kLoPrompt, parts[0]); // the best L.O. replaces it once the search is done
    return "";
}

// The value as the user wrote it: the flag's text where it is the number the dialog read, else
// the shortest text of the 4-byte real.
planner::Decimal Entered(std::string_view prompt, float value) {
    // The text is used only when it rounds to the very float the run worked with. For "0.1" and
    // the float nearest to 0.1 the result is the decimal 0.1, not the longer expansion of that
    // float. If the answer was typed at the dialog there is no preset text and the float alone
    // decides.
    if (const auto text = PresetAnswer(prompt))
        if (const auto d = planner::ParseDecimal(FirstWord(*text)); d && float(d->Value()) == value)
            return *d;
    // Without a format or precision std::to_chars writes the shortest text that reads back as the
    // same float, and 32 characters are enough for it.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    return planner::ParseDecimal(std::string_view(buf, std::size_t(end - buf)))
        .value_or(planner::Decimal{});
}

// Runs after all flags have been read, so --levels, --levels-at and --rf-level may stand in any
// order on the command line.
std::string ReadLevelsFile() {
    const std::string& file = ChartOptions.levelsFile;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open())
        return "--levels=" + file + ": cannot open the file: " + std::strerror(errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return "--levels=" + file + ": cannot read the file";
    std::string error;
    ChartOptions.levels = planner::ParseLevels(text.str(), error);
    if (!ChartOptions.levels) return "--levels=" + file + ": " + error;
    // The two drive levels come from flags, not from the file, so they are attached once the parse
    // has succeeded. Either may be empty.
    ChartOptions.levels->measuredAt = ChartOptions.levelsAt;
    ChartOptions.levels->driveAt = ChartOptions.rfLevel;
    return "";
}

} // namespace

// Clears the ranking as well as the flags, because WritePlanFilesOfRun passes LoRanking on whether
// or not this run searched.
void ResetChartOptions() {
    ChartOptions = ChartOptionsRecord{};
    LoRanking.clear();
}

// A new entry also needs its branch in TakeChartOptions: the chain there has no final else, so a
// name without a branch would be accepted and have no effect.
const platform::OptionGroup& ChartOptionTable() {
    // Built at the first call and kept for the whole program; callers get a reference to this one
    // table.
    static const platform::OptionGroup group{
        "The chart from the command line (a question without its flag is asked as usual)",
        {
            {"--rf", "MIN:MAX", "input frequency range (MIN and MAX INPUT FREQUENCY)", ""},
            {"--lo", "F",
             "L.O. frequency; --lo=MIN:MAX:STEP searches the L.O. values MIN, MIN+STEP, ... MAX "
             "and draws the chart for the best (see --table)",
             "The search writes its ranking as the table (standard output when no --table is "
             "given): per L.O. the wanted product, the unwanted products in the filter window at "
             "or above the threshold, the strongest of them and the widest clean band, best "
             "first. It needs --rf, --if and --order, and takes at most 100000 values."},
            {"--if", "MIN:MAX", "output frequency range", ""},
            {"--order", "K", "maximum order |M|+|N|", ""},
            {"--tics", "IN,OUT", "tic spacings of the input and output axes", ""},
            {"--grid --no-grid", "", "grids (Y) or none (N)", ""},
            {"--rf-filter", "LOWER:UPPER", "the input filter's boundary lines", ""},
            {"--if-filter", "LOWER:UPPER",
             "the output filter's boundary lines (a filter not given: none)", ""},
            {"--print --no-print", "", "the Epson printout (Y) or none (N)", "",
             platform::kUsesPrinter},
            {"--table", "FILE",
             "the product lines the chart draws: FILE.csv, FILE.json, or - for a text table on "
             "standard output",
             "The file name is taken as given, not in the output folder."},
            {"--table-only", "",
             "the table alone: nothing is drawn and no virtual PC is started (needs --rf, --lo, "
             "--if and --order)",
             ""},
            {"--chart", "FILE",
             "the plan chart as FILE.svg, FILE.pdf or FILE.png (give it once for each file)",
             "Titled, with axis titles, a legend, the products coloured by order (or by level), "
             "the wanted product bold, the named products and the filter window marked. The file "
             "name is taken as given."},
            {"--report", "FILE.html",
             "the plan report: the chart, the product table and the clean bands in one page that "
             "needs nothing else (hover, select, filter by order, zoom)",
             ""},
            {"--unit", "NAME", "the frequencies' unit on the plan chart, for example MHz", ""},
            {"--title", "TEXT",
             "the plan chart's title (else one made from the L.O. and the order)", ""},
            {"--levels", "FILE",
             "the mixer's spur table (CSV): levels in dBc by signal harmonic |M| (rows) and L.O. "
             "harmonic |N| (columns); the table's level_dbc column",
             "Lines starting with # are comments; the first other line is the header (a label, "
             "then the |N| of each column); each further line is an |M| and its levels, relative "
             "to the wanted output; an empty cell is not known. A bad file names its line and "
             "column (exit code 2)."},
            {"--levels-at", "DBM", "the signal drive level the spur table was measured at", ""},
            {"--rf-level", "DBM",
             "the signal drive in use: a product of signal order |M| moves by |M|-1 dB per dB "
             "(needs --levels-at)",
             ""},
            {"--wanted", "M,N",
             "the wanted product (default: the order-2 product whose line enters the filter "
             "window); names its image, half-IF product, L.O. leak and feed-through",
             ""},
            {"--threshold", "DBC",
             "products weaker than this count neither for --check nor against the clean bands "
             "(unknown levels count as stronger)",
             ""},
            {"--check", "",
             "exit code 3 when an unwanted product at or above the threshold enters the filter "
             "window (each named on standard error), 0 when the plan is clean",
             ""},
        },
        "When all nine chart answers are given, the later questions without a flag are answered "
        "N.",
    };
    return group;
}

platform::ProgramOptions ProgramOptionsOf(const BuildSettings& build) {
    return {UsesOf(build), {ChartOptionTable()}};
}

// Takes the chart flags out of args and leaves the rest, in their order, for launch. The return is
// "" or the text of the first problem; on a problem inside the loop args is left unreduced, which
// does not matter as the caller stops there.
std::string TakeChartOptions(std::vector<std::string>& args, const BuildSettings& build) {
    ResetChartOptions();
    const std::vector<platform::OptionGroup> groups{ChartOptionTable()};
    std::vector<std::string> rest;
    bool inputFilter = false, outputFilter = false;
    std::optional<bool> print;
    // Declared outside the loop because the copy after it starts where reading stopped.
    std::size_t i = 0;
    // A "--" ends the chart flags. It and everything after it are passed on untouched.
    for (; i < args.size() && args[i] != "--"; ++i) {
        const platform::OptionRead r = platform::readOption(groups, UsesOf(build), args, i);
        // An argument that is not in the chart table is not an error here; it stays in args for
        // launch.
        if (!r.spec) {
            rest.push_back(args[i]);
            continue;
        }
        if (!r.error.empty()) return r.error;
        const std::string& name = r.name;
        // Stays null for a flag that is not in kValueFlags, which sends it on to the named
        // branches below.
        const ValueFlag* flag = nullptr;
        for (const ValueFlag& f : kValueFlags)
            if (name == std::string("--") + f.name) flag = &f;
        // The colon tells a sweep from a single frequency. This test must come before the general
        // one, since "lo" is in kValueFlags too and a sweep would be refused there as a bad
        // number.
        if (name == "--lo" && r.value->find(':') != std::string::npos) {
            if (auto e = TakeLoSweep(*r.value); !e.empty()) return e;
        } else if (flag) {
            // A single --lo after a sweep cancels the sweep, and a sweep after a single --lo
            // replaces its answer, so the last one given counts.
            if (name == "--lo") ChartOptions.loSweep.reset();
            if (auto e = TakeValue(*flag, *r.value); !e.empty()) return e;
            // The first prompt of a row identifies the flag. Once set the mark stays, whatever
            // flags follow.
            inputFilter = inputFilter || flag->first == kLowerInputPrompt;
            outputFilter = outputFilter || flag->first == kLowerOutputPrompt;
        } else if (name == "--table") {
            if (r.value->empty()) return "option --table needs a file name or -";
            ChartOptions.tableFile = *r.value;
        } else if (name == "--chart") {
            if (auto e = CheckChartName(*r.value); !e.empty()) return e;
            // Each --chart adds a file, while a repeated --report or --table replaces the earlier
            // name.
            ChartOptions.plan.charts.push_back(*r.value);
        } else if (name == "--report") {
            if (!r.value->ends_with(".html") && !r.value->ends_with(".htm"))
                return "--report=" + *r.value + ": the name must end in .html";
            ChartOptions.plan.report = *r.value;
        } else if (name == "--unit") {
            ChartOptions.plan.unit = *r.value;
        } else if (name == "--title") {
            ChartOptions.plan.title = *r.value;
        } else if (name == "--grid" || name == "--no-grid") {
            Answer(kGridsPrompt, name == "--grid" ? "Y" : "N");
        } else if (name == "--print" || name == "--no-print") {
            // Only noted here: whether the printout question gets an answer depends on the build
            // and on the other answers, which AnswerLaterQuestions knows after the loop.
            print = name == "--print";
        } else if (name == "--table-only") {
            ChartOptions.tableOnly = true;
        } else if (name == "--levels") {
            if (r.value->empty()) return "option --levels needs a file name";
            ChartOptions.levelsFile = *r.value;
        } else if (name == "--levels-at") {
            if (auto e = TakeLevel(name, *r.value, ChartOptions.levelsAt); !e.empty()) return e;
        } else if (name == "--rf-level") {
            if (auto e = TakeLevel(name, *r.value, ChartOptions.rfLevel); !e.empty()) return e;
        } else if (name == "--threshold") {
            if (auto e = TakeLevel(name, *r.value, ChartOptions.threshold); !e.empty()) return e;
        } else if (name == "--wanted") {
            if (auto e = TakeWanted(*r.value); !e.empty()) return e;
        } else if (name == "--check") {
            ChartOptions.check = true;
        }
    }
    // The tail from "--" on is added before args is replaced, because it is copied out of args
    // itself.
    rest.insert(rest.end(), args.begin() + std::ptrdiff_t(i), args.end());
    args = std::move(rest);
    // Must come before AnswerLaterQuestions: the tic and grid answers it fills in can complete the
    // nine, and then the boundary and printout questions are answered too.
    AnswerTicsForPlanFiles();
    AnswerLaterQuestions(inputFilter, outputFilter, print, build);
    // Needs between flags are tested after the loop, so their order does not matter. --rf-level
    // needs --levels-at, which in turn needs --levels; past this test a drive level implies a
    // measured level, so the next one covers both.
    if (ChartOptions.rfLevel && !ChartOptions.levelsAt)
        return "--rf-level needs --levels-at (the drive level the spur table was measured at)";
    if (ChartOptions.levelsAt && ChartOptions.levelsFile.empty())
        return "--levels-at and --rf-level need --levels (the spur table)";
    // One end of each range is enough to test, because TakeValue stores both ends together. The
    // L.O. needs no test here, as the sweep has already answered it with MIN.
    if (ChartOptions.loSweep)
        for (auto q : {kMaxInputPrompt, kMaxOutputPrompt, kMaxOrderPrompt})
            if (!Given(q)) return "--lo=MIN:MAX:STEP needs --rf, --if and --order";
    if (ChartOptions.tableOnly) {
        for (auto q : {kMaxInputPrompt, kLoPrompt, kMaxOutputPrompt, kMaxOrderPrompt})
            if (!Given(q)) return "--table-only needs --rf, --lo, --if and --order";
    }
    // --table-only with a chart or report asked for writes the table only where --table says.
    const bool tableOnly = ChartOptions.tableOnly && !ChartOptions.plan.wanted();
    // A search gets the standard output table even when a chart or report is asked for; a plain
    // --table-only gets it only without them.
    if ((tableOnly || ChartOptions.loSweep) && ChartOptions.tableFile.empty())
        ChartOptions.tableFile.assign(1, '-');
    return "";
}

// An empty result means that no flag or default settled the question, which differs from an answer
// with empty text. The text is returned as a copy, so a later Answer does not change it.
std::optional<std::string> PresetAnswer(std::string_view prompt) {
    auto it = ChartOptions.answers.find(prompt);
    if (it == ChartOptions.answers.end()) return std::nullopt;
    return it->second;
}

// Fills from the stored answers what a run without the dialog needs. All six range, L.O. and order
// answers must be there; TakeChartOptions makes sure of that for a search and for --table-only,
// the two cases that come here.
void ParametersFromOptions() {
    auto& p = ChartParameters;
    p.maxInputFrequency = RealAnswer(kMaxInputPrompt);
    p.minInputFrequency = RealAnswer(kMinInputPrompt);
    p.loFrequency = RealAnswer(kLoPrompt);
    p.maxOutputFrequency = RealAnswer(kMaxOutputPrompt);
    p.minOutputFrequency = RealAnswer(kMinOutputPrompt);
    p.maxOrder =
        platform::readIntegerText(ChartOptions.answers.find(kMaxOrderPrompt)->second).integer;
    // The upper line stands for both, as a filter flag stores its two lines together. Upper goes
    // first in the call, the reverse of the flag's order.
    if (Given(kUpperInputPrompt))
        NoteInputBoundaries(RealAnswer(kUpperInputPrompt), RealAnswer(kLowerInputPrompt));
    if (Given(kUpperOutputPrompt))
        NoteOutputBoundaries(RealAnswer(kUpperOutputPrompt), RealAnswer(kLowerOutputPrompt));
}

// Joins the numbers the run worked with, from SpurTable, to the digits the user wrote, from the
// answers. SpurTable must therefore hold this run's values before the call.
planner::PlanRequest PlanRequestOfRun() {
    const SpurTableRecord& t = SpurTable;
    planner::PlanRequest r;
    planner::PlanWindow& w = r.window;
    w.minInput = Entered(kMinInputPrompt, t.entered.minInput);
    w.maxInput = Entered(kMaxInputPrompt, t.entered.maxInput);
    w.minOutput = Entered(kMinOutputPrompt, t.entered.minOutput);
    w.maxOutput = Entered(kMaxOutputPrompt, t.entered.maxOutput);
    w.lo = Entered(kLoPrompt, t.entered.lo);
    w.maxOrder = t.maxOrder;
    // The run's own numbers travel along beside the decimals made from them above.
    w.chart = t.entered;
    // Without boundary lines the window's filter stays unset rather than becoming a range of
    // zeros.
    if (t.input)
        w.inputFilter = planner::Boundaries{Entered(kLowerInputPrompt, t.input->lower),
                                            Entered(kUpperInputPrompt, t.input->upper)};
    if (t.output)
        w.outputFilter = planner::Boundaries{Entered(kLowerOutputPrompt, t.output->lower),
                                             Entered(kUpperOutputPrompt, t.output->upper)};
    r.levels = ChartOptions.levels;
    r.wanted = ChartOptions.wanted;
    r.threshold = ChartOptions.threshold;
    return r;
}

// Writes the ranking after a search and the plan's product table otherwise, in the format that the
// file name selects. Returns "" or the reason of the failure.
std::string WriteSpurTableFile() {
    const std::string& file = ChartOptions.tableFile;
    const planner::TableFormat format = planner::TableFormatOf(file);
    // The plan is built before the output file is created, so a failure while building it leaves
    // no file behind. After a search it is not needed and stays empty.
    std::optional<planner::Plan> plan;
    if (!ChartOptions.loSweep) plan.emplace(PlanRequestOfRun());
    // One writer serves both destinations: it hands over the text in pieces and the sink decides
    // where they go and whether a stop is due.
    auto write = [&](const planner::TableSink& sink) {
        if (plan)
            planner::WritePlanTable(*plan, format, sink);
        else
            planner::WriteLoRanking(LoRanking, format, sink);
    };
    if (file == "-") {
        write([](std::string_view piece) {
            // The result is not tested for each piece, because the stream keeps its error mark
            // until the ferror test after the last one.
            std::fwrite(piece.data(), 1, piece.size(), stdout);
            platform::takePendingStop(); // a long table ends at a stop
        });
        // The flush comes first, since buffered text may fail only when it is really written, for
        // example on a full disk.
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return "cannot write the table on standard output";
        return "";
    }
    platform::OutputFile out(file);
    write([&out](std::string_view piece) {
        out.write(piece);
        platform::takePendingStop();
    });
    // Write failures are collected by the file object and asked for once, at the close.
    return out.close() ? "" : "cannot write the table " + file + ": " + out.reason();
}

namespace {

// The plan chart and report the flags ask for, of the run's plan (and its L.O. ranking).
std::string WritePlanFilesOfRun() {
    if (!ChartOptions.plan.wanted()) return "";
    return WritePlanFiles(ChartOptions.plan, planner::Plan(PlanRequestOfRun()), LoRanking);
}

void Say(const char* program, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
}

// The L.O. search, before anything is drawn: the ranking, and the best L.O. as the chart's.
void SearchLoValues(const char* program) {
    // The search request is built from SpurTable, so the parameters and the table are set up
    // first, with the sweep's MIN standing in as the L.O.
    ParametersFromOptions();
    TabulateSpurLines();
    // A search that takes a while shows how far it is, at a terminal.
    const bool terminal = isatty(STDERR_FILENO) == 1;
    const auto start = std::chrono::steady_clock::now();
    auto shown = start;
    bool showing = false;
    LoRanking = planner::SearchLo(
        PlanRequestOfRun(), *ChartOptions.loSweep, [&](int64_t done, int64_t count) {
            if (!terminal) return;
            const auto now = std::chrono::steady_clock::now();
            // Nothing is shown in the first second and then at most one line every 200 ms; the
            // call with done equal to count gets past both limits. A search finished within a
            // second thus shows just its final count, which is wiped below.
            if (done < count && (now - start < std::chrono::seconds(1) ||
                                 now - shown < std::chrono::milliseconds(200)))
                return;
            shown = now;
            showing = true;
            std::fprintf(stderr, "\r%s: L.O. search: %lld of %lld values", program,
                         static_cast<long long>(done), static_cast<long long>(count));
        });
    // Goes back to the start of the progress line and erases it, so that the result message does
    // not run into leftovers.
    if (showing) std::fprintf(stderr, "\r\033[K");
    // front() needs a ranking with at least one entry; TakeLoSweep has already refused ranges that
    // hold no value.
    const planner::LoRank& best = LoRanking.front();
    const std::string lo = planner::ShortestText(best.lo);
    // From here on the best L.O. counts as if it had been given with --lo: the dialog,
    // ParametersFromOptions and Entered all find this text.
    Answer(kLoPrompt, lo);
    std::string text =
        "L.O. search over " + std::to_string(LoRanking.size()) + " values: best L.O. " + lo;
    // Without a wanted product the ranking still has a first entry, so its L.O. is used and the
    // message says how to name the product.
    if (!best.wanted)
        text += ", but no L.O. of the search has one wanted product: name it with --wanted=M,N";
    else if (!ChartOptions.tableOnly)
        text += "; the chart is drawn for it";
    Say(program, text);
}

// What the plan of the run says on standard error: the wanted product, and with --check the
// offenders. Returns the exit code of the check (0 without one).
int ReportPlan(const char* program) {
    // The wanted product decides the names, the bold line and the clean bands of the table and of
    // the plan chart and report, so every run that writes one of them says which it took.
    const bool table = !ChartOptions.tableFile.empty() && !ChartOptions.loSweep;
    if (!table && !ChartOptions.check && !ChartOptions.plan.wanted()) return 0;
    const planner::Plan plan(PlanRequestOfRun());
    Say(program, plan.Wanted().note);
    if (!ChartOptions.check) return 0;
    if (!plan.Wanted().product) {
        Say(program, "check: no wanted product, so no plan to check");
        // The same code as for a bad command line, so that a script can tell a check that could
        // not be made from one that failed (3).
        return 2;
    }
    const int64_t count = planner::ForEachOffender(plan, [program](const std::string& line) {
        Say(program, "check: in the filter window: " + line);
    });
    // Without levels every product counts, whatever the threshold says.
    std::string limit =
        ChartOptions.threshold && ChartOptions.levels
            ? " at or above " + planner::ShortestText(ChartOptions.threshold->Value()) + " dBc"
            : "";
    // With levels and a threshold of -60, three offenders end in "check failed: 3 unwanted
    // products at or above -60 dBc in the filter window"; each was already named by the callback
    // above.
    if (count == 0) {
        Say(program, "check passed: no unwanted product" + limit + " in the filter window");
        return 0;
    }
    Say(program, "check failed: " + std::to_string(count) + " unwanted product" +
                     (count == 1 ? "" : "s") + limit + " in the filter window");
    return kCheckFailedExitCode;
}

} // namespace

// Returns 2 for a bad command line or levels file, 74 for output that could not be written and 3
// for a failed check; other codes come from launch or from a ProgramExit.
int RunFromCommandLine(const BuildSettings& build, int argc, char** argv, const Launch& launch) {
    SelectBuild(build);
    const char* program = build.programName;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::string error = TakeChartOptions(args, build); !error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, error.c_str(), program);
        return 2;
    }
    auto failed = [program](int code, const std::string& message) {
        Say(program, message);
        return code;
    };
    // The levels are read before the search, because its request carries them and would otherwise
    // rank the L.O. values without them.
    if (!ChartOptions.levelsFile.empty())
        if (const std::string error = ReadLevelsFile(); !error.empty()) return failed(2, error);
    if (ChartOptions.loSweep) {
        try {
            SearchLoValues(program);
        } catch (const platform::ProgramExit& e) {
            return failed(e.code(), e.message());
        }
    }
    if (ChartOptions.tableOnly) {
        // No machine runs: a stop asked for (SIGINT, SIGTERM, SIGHUP) is taken in the work
        // itself, and a table cut short is left under its temporary name and named.
        std::string error;
        try {
            // Done again after a search, since the L.O. answer is now the best value while
            // SpurTable still belongs to the sweep's MIN.
            ParametersFromOptions();
            TabulateSpurLines();
            error = WritePlanFilesOfRun();
            // The table is written only if the plan files succeeded, so the error reported is the
            // first one.
            if (error.empty() && !ChartOptions.tableFile.empty()) error = WriteSpurTableFile();
            platform::takePendingStop(); // one that cut a write short
            if (!error.empty()) return failed(kOutputFailedExitCode, error);
            return ReportPlan(program);
        } catch (const platform::ProgramExit& e) {
            const int code = failed(e.code(), e.message());
            // After a stop the files of the run are listed, if there are any; other exits give the
            // message alone.
            if (platform::runStopped() && !platform::outputRecords().empty())
                std::fputs(platform::outputSummary(program).c_str(), stderr);
            return code;
        } catch (const std::bad_alloc&) {
            return failed(platform::kMemoryExitCode, platform::kMemoryMessage);
        }
    }
    // The pointers lead into the strings of args, which must stay alive and unchanged until launch
    // returns.
    std::vector<char*> machineArgs{argv[0]};
    for (std::string& a : args)
        machineArgs.push_back(a.data());
    // Ends the array with a null as main's argv does; the count passed to launch leaves it out.
    // With no arguments left the array holds two entries and the count is 1.
    machineArgs.push_back(nullptr);
    const bool table = !ChartOptions.tableFile.empty();
    const bool onOutput = ChartOptions.tableFile == "-";
    const int code = launch(int(machineArgs.size() - 1), machineArgs.data(),
                            ProgramOptionsOf(build), [table, onOutput] {
                                RunProgram();
                                WarnOfEmptyChart();
                                // The files are written while the run's files are counted.
                                std::string error = WritePlanFilesOfRun();
                                // A table for standard output is held back here and written once
                                // launch has returned.
                                if (error.empty() && table && !onOutput)
                                    error = WriteSpurTableFile();
                                // The callback has no return value, so a failed write leaves it as
                                // an exception that carries the exit code.
                                if (!error.empty())
                                    throw platform::ProgramExit(kOutputFailedExitCode, error);
                            });
    // A run that failed writes no table on standard output and makes no check; its own code is the
    // answer.
    if (code != 0) return code;
    try {
        // After the terminal is given back.
        if (onOutput)
            if (const std::string error = WriteSpurTableFile(); !error.empty())
                return failed(kOutputFailedExitCode, error);
        // Comes last, so the note and the check's verdict follow the table, and a failed check can
        // set the exit code of a run that otherwise succeeded.
        return ReportPlan(program);
    } catch (const platform::ProgramExit& e) {
        return failed(e.code(), e.message());
    }
}

} // namespace app

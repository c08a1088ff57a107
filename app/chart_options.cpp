#include "app/chart_options.h"

#include "app/dialog.h"
#include "app/parameters.h"
#include "app/spur_table.h"
#include "platform/core/option_table.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/runtime/text_input.h"

#include <cstdio>

namespace app {

ChartOptionsRecord ChartOptions;

namespace {

// What could not be written is not an error of the command line.
constexpr int kOutputFailedExitCode = 74;

// A flag with a value: one number, or two separated by sep, each answering one question.
struct ValueFlag {
    const char* name;
    const char* form; // how the value is written, for the messages
    char sep;         // 0: one number
    bool integer;
    std::string_view first, second; // the questions the numbers answer, in the value's order
};

const ValueFlag kValueFlags[] = {
    {"rf", "MIN:MAX", ':', false, kMinInputPrompt, kMaxInputPrompt},
    {"lo", "F", 0, false, kLoPrompt, {}},
    {"if", "MIN:MAX", ':', false, kMinOutputPrompt, kMaxOutputPrompt},
    {"order", "K", 0, true, kMaxOrderPrompt, {}},
    {"tics", "IN,OUT", ',', false, kInputTicPrompt, kOutputTicPrompt},
    {"rf-filter", "LOWER:UPPER", ':', false, kLowerInputPrompt, kUpperInputPrompt},
    {"if-filter", "LOWER:UPPER", ':', false, kLowerOutputPrompt, kUpperOutputPrompt},
};

unsigned UsesOf(const BuildSettings& build) {
    return build.build == Build::Screen ? platform::kUsesPrinter : platform::kUsesPlotter;
}

// The nine answers of the chart dialog.
const std::string_view kChartQuestions[] = {
    kMaxInputPrompt, kMinInputPrompt, kLoPrompt,        kMaxOutputPrompt, kMinOutputPrompt,
    kMaxOrderPrompt, kInputTicPrompt, kOutputTicPrompt, kGridsPrompt,
};

bool Given(std::string_view prompt) {
    return ChartOptions.answers.count(prompt) != 0;
}

void Answer(std::string_view prompt, std::string text) {
    ChartOptions.answers[std::string(prompt)] = std::move(text);
}

// One number of a flag's value, read by the dialog's rules; "" when it is one.
std::string CheckNumber(const ValueFlag& f, const std::string& value, const std::string& text) {
    const platform::NumberReading r =
        f.integer ? platform::readIntegerText(text) : platform::readRealText(text);
    if (r.error == 0) return "";
    return std::string("--") + f.name + "=" + value + ": " + r.problem + ": \"" + text + "\"";
}

std::string TakeValue(const ValueFlag& f, const std::string& value) {
    std::string parts[2] = {value, {}};
    if (f.sep) {
        const auto at = value.find(f.sep);
        if (at == std::string::npos)
            return std::string("--") + f.name + "=" + value + ": " + f.form + " wanted";
        parts[0] = value.substr(0, at);
        parts[1] = value.substr(at + 1);
    }
    for (int i = 0; i < (f.sep ? 2 : 1); ++i)
        if (auto e = CheckNumber(f, value, parts[i]); !e.empty()) return e;
    // A range (MIN:MAX, LOWER:UPPER) runs upwards.
    if (f.sep == ':' &&
        platform::readRealText(parts[0]).real > platform::readRealText(parts[1]).real)
        return std::string("--") + f.name + "=" + value + ": " + parts[0] + " is above " +
               parts[1] + " (" + f.form + " wanted)";
    Answer(f.first, parts[0]);
    if (f.sep) Answer(f.second, parts[1]);
    return "";
}

// The boundary and printout questions, from the flags given.
void AnswerLaterQuestions(bool inputFilter, bool outputFilter, std::optional<bool> print,
                          const BuildSettings& build) {
    bool complete = true;
    for (auto q : kChartQuestions)
        complete = complete && Given(q);
    if (inputFilter || outputFilter || complete) {
        Answer(kBoundariesPrompt, inputFilter || outputFilter ? "Y" : "N");
        Answer(kInputBoundariesPrompt, inputFilter ? "Y" : "N");
        Answer(kOutputBoundariesPrompt, outputFilter ? "Y" : "N");
    }
    if (build.build == Build::Screen && (print || complete))
        Answer(kPrintoutPrompt, print.value_or(false) ? "Y" : "N");
}

// A range answered upside down leaves the chart without a product line; it is drawn as asked,
// and one line at the end says why it is empty.
void WarnOfEmptyChart() {
    const auto& p = ChartParameters;
    const bool input = p.minInputFrequency > p.maxInputFrequency;
    const bool output = p.minOutputFrequency > p.maxOutputFrequency;
    if (!input && !output) return;
    platform::hostWarning(std::string("the chart is empty: the minimum ") +
                          (input ? "input" : "output") + " frequency is above the maximum" +
                          (input && output ? ", for the output frequency too" : ""));
}

float RealAnswer(std::string_view prompt) {
    return platform::readRealText(ChartOptions.answers.find(prompt)->second).real;
}

} // namespace

void ResetChartOptions() {
    ChartOptions = ChartOptionsRecord{};
}

const platform::OptionGroup& ChartOptionTable() {
    static const platform::OptionGroup group{
        "The chart from the command line (a question without its flag is asked as usual)",
        {
            {"--rf", "MIN:MAX", "input frequency range (MIN and MAX INPUT FREQUENCY)", ""},
            {"--lo", "F", "L.O. frequency", ""},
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
        },
        "When all nine chart answers are given, the later questions without a flag are answered "
        "N.",
    };
    return group;
}

platform::ProgramOptions ProgramOptionsOf(const BuildSettings& build) {
    return {UsesOf(build), {ChartOptionTable()}};
}

std::string TakeChartOptions(std::vector<std::string>& args, const BuildSettings& build) {
    ResetChartOptions();
    const std::vector<platform::OptionGroup> groups{ChartOptionTable()};
    std::vector<std::string> rest;
    bool inputFilter = false, outputFilter = false;
    std::optional<bool> print;
    std::size_t i = 0;
    for (; i < args.size() && args[i] != "--"; ++i) {
        const platform::OptionRead r = platform::readOption(groups, UsesOf(build), args, i);
        if (!r.spec) {
            rest.push_back(args[i]);
            continue;
        }
        if (!r.error.empty()) return r.error;
        const std::string& name = r.name;
        const ValueFlag* flag = nullptr;
        for (const ValueFlag& f : kValueFlags)
            if (name == std::string("--") + f.name) flag = &f;
        if (flag) {
            if (auto e = TakeValue(*flag, *r.value); !e.empty()) return e;
            inputFilter = inputFilter || flag->first == kLowerInputPrompt;
            outputFilter = outputFilter || flag->first == kLowerOutputPrompt;
        } else if (name == "--table") {
            if (r.value->empty()) return "option --table needs a file name or -";
            ChartOptions.tableFile = *r.value;
        } else if (name == "--grid" || name == "--no-grid") {
            Answer(kGridsPrompt, name == "--grid" ? "Y" : "N");
        } else if (name == "--print" || name == "--no-print") {
            print = name == "--print";
        } else if (name == "--table-only") {
            ChartOptions.tableOnly = true;
        }
    }
    rest.insert(rest.end(), args.begin() + std::ptrdiff_t(i), args.end());
    args = std::move(rest);
    AnswerLaterQuestions(inputFilter, outputFilter, print, build);
    if (ChartOptions.tableOnly) {
        for (auto q : {kMaxInputPrompt, kLoPrompt, kMaxOutputPrompt, kMaxOrderPrompt})
            if (!Given(q)) return "--table-only needs --rf, --lo, --if and --order";
        if (ChartOptions.tableFile.empty()) ChartOptions.tableFile.assign(1, '-');
    }
    return "";
}

std::optional<std::string> PresetAnswer(std::string_view prompt) {
    auto it = ChartOptions.answers.find(prompt);
    if (it == ChartOptions.answers.end()) return std::nullopt;
    return it->second;
}

void ParametersFromOptions() {
    auto& p = ChartParameters;
    p.maxInputFrequency = RealAnswer(kMaxInputPrompt);
    p.minInputFrequency = RealAnswer(kMinInputPrompt);
    p.loFrequency = RealAnswer(kLoPrompt);
    p.maxOutputFrequency = RealAnswer(kMaxOutputPrompt);
    p.minOutputFrequency = RealAnswer(kMinOutputPrompt);
    p.maxOrder =
        platform::readIntegerText(ChartOptions.answers.find(kMaxOrderPrompt)->second).integer;
    if (Given(kUpperInputPrompt))
        NoteInputBoundaries(RealAnswer(kUpperInputPrompt), RealAnswer(kLowerInputPrompt));
    if (Given(kUpperOutputPrompt))
        NoteOutputBoundaries(RealAnswer(kUpperOutputPrompt), RealAnswer(kLowerOutputPrompt));
}

std::string WriteSpurTableFile() {
    const std::string& file = ChartOptions.tableFile;
    const TableFormat format = TableFormatOf(file);
    if (file == "-") {
        WriteSpurTable(format, [](std::string_view piece) {
            std::fwrite(piece.data(), 1, piece.size(), stdout);
        });
        if (std::fflush(stdout) != 0 || std::ferror(stdout))
            return "cannot write the table on standard output";
        return "";
    }
    platform::OutputFile out(file);
    WriteSpurTable(format, [&out](std::string_view piece) { out.write(piece); });
    return out.close() ? "" : "cannot write the table " + file + ": " + out.reason();
}

int RunFromCommandLine(const BuildSettings& build, int argc, char** argv, const Launch& launch) {
    SelectBuild(build);
    const char* program = build.programName;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (const std::string error = TakeChartOptions(args, build); !error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program, error.c_str(), program);
        return 2;
    }
    auto failed = [program](int code, const std::string& message) {
        std::fprintf(stderr, "%s: %s\n", program, message.c_str());
        return code;
    };
    if (ChartOptions.tableOnly) {
        try {
            ParametersFromOptions();
            TabulateSpurLines();
        } catch (const platform::ProgramExit& e) {
            return failed(e.code(), e.message());
        }
        const std::string error = WriteSpurTableFile();
        return error.empty() ? 0 : failed(kOutputFailedExitCode, error);
    }
    std::vector<char*> machineArgs{argv[0]};
    for (std::string& a : args)
        machineArgs.push_back(a.data());
    machineArgs.push_back(nullptr);
    const bool table = !ChartOptions.tableFile.empty();
    const bool onOutput = ChartOptions.tableFile == "-";
    const int code = launch(int(machineArgs.size() - 1), machineArgs.data(),
                            ProgramOptionsOf(build), [table, onOutput] {
                                if (table) StartSpurTable();
                                RunProgram();
                                WarnOfEmptyChart();
                                // A file is written while the run's files are counted.
                                if (!table || onOutput) return;
                                if (std::string error = WriteSpurTableFile(); !error.empty())
                                    throw platform::ProgramExit(kOutputFailedExitCode, error);
                            });
    if (code != 0 || !onOutput) return code;
    // After the terminal is given back.
    const std::string error = WriteSpurTableFile();
    return error.empty() ? 0 : failed(kOutputFailedExitCode, error);
}

} // namespace app

// The command line: every option and what it sets, the values refused, and how the launcher ends
// on each (help and version with 0, a command line not understood with a message and 2).
#include "platform/host/launcher.h"
#include "platform/host/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Adapter;
using platform::DisplayChoice;
using platform::ParsedOptions;
using platform::SerialAttachment;

// The arguments come in by value, so putting the program name in front leaves the caller's table
// as it was. Parse({"--quiet"}) hands the parser a count of 2, with the option at index 1. No null
// pointer closes the list here: the count alone marks its end.
ParsedOptions Parse(std::vector<const char*> args, const char* const* envp = nullptr) {
    args.insert(args.begin(), "spurpen");
    return platform::parseOptions(int(args.size()), args.data(), envp);
}

// The first row gives no arguments and pins the defaults; the later rows look only at the fields
// their own arguments touch. A changed default therefore shows up in that first row.
TEST(Options, EachOptionSetsItsPartOfTheMachine) {
    struct Case {
        // Without the program name, which Parse puts in front.
        std::vector<const char*> args;
        // A predicate rather than an expected value, because the rows look at fields of different
        // types. The auto& of the lambdas becomes const ParsedOptions& through this signature.
        std::function<bool(const ParsedOptions&)> holds;
    } cases[] = {
        {{},
         [](auto& o) {
             // The two ports start out different, COM1 with nothing attached and COM2 with the
             // plotter, and printerPath has a value even while the printer is the built-in one.
             return !o.help && !o.version && o.config.adapter == Adapter::Ega &&
                    o.config.outputDir == "." && o.config.plotName == "spurplot" &&
                    o.config.com1 == SerialAttachment{SerialAttachment::Kind::None, {}} &&
                    o.config.com2 == SerialAttachment{SerialAttachment::Kind::Plotter, {}} &&
                    o.config.printer == platform::PrinterAttachment::Builtin &&
                    o.config.printerPath == "printer.prn" && !o.host.quiet && !o.host.realTime &&
                    !o.host.rawPictures && o.host.display == DisplayChoice::Auto &&
                    o.host.terminalGraphics == "auto";
         }},
        {{"--adapter=hercules"}, [](auto& o) { return o.config.adapter == Adapter::Hercules; }},
        {{"--adapter=cga"}, [](auto& o) { return o.config.adapter == Adapter::Cga; }},
        {{"--adapter=ega"}, [](auto& o) { return o.config.adapter == Adapter::Ega; }},
        {{"--adapter=cga+mono"}, [](auto& o) { return o.config.adapter == Adapter::CgaMono; }},
        {{"--adapter=ega+mono"}, [](auto& o) { return o.config.adapter == Adapter::EgaMono; }},
        {{"--adapter", "cga"}, [](auto& o) { return o.config.adapter == Adapter::Cga; }},
        {{"--output-dir=plots"}, [](auto& o) { return o.config.outputDir == "plots"; }},
        {{"--output-dir", "/tmp/x"}, [](auto& o) { return o.config.outputDir == "/tmp/x"; }},
        {{"--plot-name=chart"}, [](auto& o) { return o.config.plotName == "chart"; }},
        {{"--printer=builtin"},
         [](auto& o) { return o.config.printer == platform::PrinterAttachment::Builtin; }},
        {{"--printer=file:out/raw.prn"},
         [](auto& o) {
             // The word before the colon picks the kind and the rest is the path: file:out/raw.prn
             // gives File and out/raw.prn, with the prefix gone and the folder kept.
             return o.config.printer == platform::PrinterAttachment::File &&
                    o.config.printerPath == "out/raw.prn";
         }},
        {{"--printer=device:/dev/usb/lp0"},
         [](auto& o) {
             return o.config.printer == platform::PrinterAttachment::Device &&
                    o.config.printerPath == "/dev/usb/lp0";
         }},
        {{"--raw-pictures"}, [](auto& o) { return o.host.rawPictures; }},
        {{"--real-time"}, [](auto& o) { return o.host.realTime; }},
        {{"--quiet"}, [](auto& o) { return o.host.quiet; }},
        {{"--display=window"}, [](auto& o) { return o.host.display == DisplayChoice::Window; }},
        {{"--display=terminal"}, [](auto& o) { return o.host.display == DisplayChoice::Terminal; }},
        {{"--display=none"}, [](auto& o) { return o.host.display == DisplayChoice::None; }},
        {{"--terminal-graphics=kitty"}, [](auto& o) { return o.host.terminalGraphics == "kitty"; }},
        {{"--com1=plotter", "--com2=none"},
         [](auto& o) {
             // The reverse of the defaults on both ports, so an option that was ignored or went to
             // the wrong port fails here.
             return o.config.com1.kind == SerialAttachment::Kind::Plotter &&
                    o.config.com2.kind == SerialAttachment::Kind::None;
         }},
        {{"--com1=absent", "--com2=pty"},
         [](auto& o) {
             // Absent is a kind of its own, apart from the None that --com1=none would give.
             return o.config.com1.kind == SerialAttachment::Kind::Absent &&
                    o.config.com2.kind == SerialAttachment::Kind::Pty;
         }},
        {{"--com2=tty:/dev/ttyUSB0"},
         [](auto& o) {
             // Compares the whole attachment, so the path after tty: is checked along with the
             // kind.
             return o.config.com2 == SerialAttachment{SerialAttachment::Kind::Tty, "/dev/ttyUSB0"};
         }},
        {{"--adapter=cga", "--adapter=hercules"},
         [](auto& o) { return o.config.adapter == Adapter::Hercules; }}, // the last one counts
        {{"--help"}, [](auto& o) { return o.help && o.error.empty(); }},
        {{"-h"}, [](auto& o) { return o.help; }},
        {{"--version"}, [](auto& o) { return o.version && o.error.empty(); }},
    };
    for (const Case& c : cases) {
        // The arguments joined for the failure message; it stays empty for the row of defaults.
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        const ParsedOptions o = Parse(c.args);
        // This check gives weight to rows that ask for a default, such as --adapter=ega or
        // --printer=builtin: their predicates would also hold if the option had been refused and
        // the defaults left in place.
        EXPECT_EQ(o.error, "") << line;
        EXPECT_TRUE(c.holds(o)) << line;
    }
}

// These rows call parseOptions directly, since they need their own program name in args[0], which
// the refusal repeats ("spurscope has no plotter"), and the program's options as the fourth
// argument.
TEST(Options, EachProgramTakesOnlyWhatItUses) {
    // The program's own options are named in the suggestions; an option for what the program
    // does not use is refused with the reason.
    const platform::ProgramOptions screen{platform::kUsesPrinter,
                                          {{"Chart", {{"--grid --no-grid", "", "grids", ""}}, ""}}};
    const platform::ProgramOptions plotter{platform::kUsesPlotter, {}};
    struct Case {
        std::vector<const char*> args;
        // Refers to screen or plotter above, which have to outlive the table.
        const platform::ProgramOptions& own;
        // An empty string means the command line is accepted.
        const char* error;
    } cases[] = {
        {{"spurscope", "--gird"}, screen, "unknown option '--gird' (did you mean --grid?)"},
        {{"spurscope", "--com1=pty"},
         screen,
         "unknown option '--com1=pty': spurscope has no plotter"},
        {{"spurscope", "--plot-name=x"},
         screen,
         "unknown option '--plot-name=x': spurscope has no plotter"},
        {{"spurpen", "--printer=builtin"},
         plotter,
         "unknown option '--printer=builtin': spurpen has no printer"},
        {{"spurpen", "--com2=none", "--plot-name=x"}, plotter, ""},
        {{"spurscope", "--printer=builtin"}, screen, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::parseOptions(int(c.args.size()), c.args.data(), nullptr, c.own).error,
                  c.error)
            << c.args[1];
}

TEST(Options, TheHostEnvironmentBecomesTheDosEnvironment) {
    // The list ends at the null pointer, as no count goes with it. The commas in the second entry
    // do not split it, and the order is kept.
    const char* envp[] = {"GRDEV=E16", "HPPLOT=9600,N,1,1", nullptr};
    EXPECT_EQ(Parse({}, envp).config.environment,
              (std::vector<std::string>{"GRDEV=E16", "HPPLOT=9600,N,1,1"}));
}

// The texts are compared in full, so a reworded message has to be changed here too. An unknown
// option is quoted with its value, as in '--adaptor=cga', while the suggestion names the option
// alone. In the last row the error at --colour is reported although --help follows it.
TEST(Options, ValuesNotUnderstoodAreNamed) {
    struct Case {
        std::vector<const char*> args;
        const char* error;
    } cases[] = {
        {{"--adapter=vga"}, "unknown adapter 'vga'"},
        {{"--adapter="}, "unknown adapter ''"},
        {{"--adapter"}, "option --adapter needs a value NAME"},
        {{"--output-dir="}, "--output-dir needs a folder"},
        {{"--output-dir"}, "option --output-dir needs a value DIR"},
        {{"--output-dir", "--quiet"},
         "option --output-dir needs a value DIR (--quiet that follows it is an option)"},
        {{"--quiet=yes"}, "option --quiet takes no value"},
        {{"--plot-name=plots/chart"}, "--plot-name needs a file name without a folder"},
        {{"--plot-name="}, "--plot-name needs a file name without a folder"},
        {{"--printer="}, "--printer needs builtin, file:PATH or device:PATH"},
        {{"--printer=file:"}, "--printer needs builtin, file:PATH or device:PATH"},
        {{"--printer=device:"}, "--printer needs builtin, file:PATH or device:PATH"},
        {{"--printer=old.prn"},
         "unknown printer 'old.prn' (builtin, file:PATH or device:PATH); "
         "for the printer's bytes alone in a file, say "
         "--printer=file:old.prn"},
        {{"--com1=modem"},
         "unknown serial attachment 'modem' for COM1 (plotter, none, pty, tty:PATH or absent)"},
        {{"--com2=tty:"},
         "unknown serial attachment 'tty:' for COM2 (plotter, none, pty, tty:PATH or absent)"},
        {{"--com3=pty"}, "unknown option '--com3=pty' (did you mean --com1?)"},
        {{"--com1"}, "option --com1 needs a value WHAT"},
        {{"--adaptor=cga"}, "unknown option '--adaptor=cga' (did you mean --adapter?)"},
        {{"--raw-picture"}, "unknown option '--raw-picture' (did you mean --raw-pictures?)"},
        {{"--x"}, "unknown option '--x'"},
        {{"plotfile"}, "unknown option 'plotfile'"},
        {{"--adapter=cga", "--colour", "--help"}, "unknown option '--colour'"},
    };
    for (const Case& c : cases) {
        const ParsedOptions o = Parse(c.args);
        EXPECT_EQ(o.error, c.error) << c.args.front();
    }
}

// What one run of the launcher left behind: its exit code, the text on both streams, and whether
// it got as far as calling the program.
struct Launch {
    int code;
    std::string out, err;
    bool ran;
};

Launch LaunchWith(std::vector<const char*> args) {
    args.insert(args.begin(), "spurscope");
    // argv ends in a null pointer that argc does not count. With one option the vector holds three
    // entries and the launcher is told 2.
    args.push_back(nullptr);
    // An empty environment keeps the variables of the machine running the tests out of the result.
    char* envp[] = {nullptr};
    bool ran = false;
    // Both captures start before the launch and are ended after it by fetching their text; a
    // stream still being captured could not be captured again by the next call.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The cast only fits the char** parameter. The strings are literals, so nothing may write
    // through these pointers.
    const int code = platform::launch("spurscope", int(args.size() - 1),
                                      const_cast<char**>(args.data()), envp, [&] { ran = true; });
    std::string out = testing::internal::GetCapturedStdout();
    return {code, out, testing::internal::GetCapturedStderr(), ran};
}

TEST(Launcher, ACommandLineNotUnderstoodEndsWithExitCode2BeforeTheProgram) {
    // A bad value, an unknown option, a bad attachment and an empty value: four ways to fail that
    // have to end alike.
    for (const char* bad : {"--adapter=vga", "--bogus", "--com2=serial", "--printer="}) {
        const Launch r = LaunchWith({bad});
        EXPECT_EQ(r.code, 2) << bad;
        EXPECT_FALSE(r.ran) << bad;
        EXPECT_EQ(r.out, "") << bad;
        // The middle of the message comes from Parse, so this checks only the frame around it. For
        // --adapter=vga the first line is "spurscope: unknown adapter 'vga'". Parse uses another
        // program name, which does not matter because these errors do not mention it.
        EXPECT_EQ(r.err, "spurscope: " + Parse({bad}).error + "\nTry 'spurscope --help'.\n") << bad;
    }
}

TEST(Launcher, HelpAndVersionAnswerWithoutRunningTheProgram) {
    const Launch help = LaunchWith({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_FALSE(help.ran);
    EXPECT_EQ(help.out, platform::helpText("spurscope"));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with the usage line.
    EXPECT_EQ(help.out.rfind("Usage: spurscope [options]\n", 0), 0u) << help.out;
    for (const char* option :
         {"--adapter=NAME", "--output-dir=DIR", "--com1=WHAT", "--com2=WHAT", "--plot-name=NAME",
          "--printer=WHAT", "--raw-pictures", "--real-time", "--quiet", "--help", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    for (const char* adapter : {"hercules", "cga", "ega", "cga+mono", "ega+mono"})
        EXPECT_NE(help.out.find(adapter), std::string::npos) << adapter;
    // The answer goes to standard output as a single line with the program's name in front.
    const Launch version = LaunchWith({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_FALSE(version.ran);
    EXPECT_EQ(version.out, "spurscope 1.0.0\n");
}

} // namespace

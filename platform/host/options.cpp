/*
 * Turns the command line and the host's environment into the settings of a run, and writes the
 * texts that explain them. One table of machine options serves both reading and help: parseOptions
 * reads each argument against it and applyOption stores the value, while helpText prints it
 * together with the program's own groups. parseOptions reports trouble through the error string of
 * its result and stops at the first one, so a caller must look at error before using the rest.
 * adapterMismatch and clockPolicy work on the finished configuration, after the default adapter
 * has been filled in.
 */
#include "platform/host/options.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace platform {

// Each entry holds the spellings, the name of the value, the help text and a longer note; a last
// field such as kUsesPlotter ties the entry to programs that use that device. An entry added here
// also needs a branch in applyOption, or its value is accepted and dropped. The table is built at
// the first call and lives to the end of the process, so the reference stays valid.
const OptionGroup& machineOptions() {
    static const OptionGroup group{
        "Options of the virtual PC the program runs on",
        {
            {"--adapter", "NAME",
             "display hardware: hercules, cga, ega16 (default: the EGA in 640x350 and 16 colours, "
             "its DOS environment having GRDEV=E16 unless GRDEV is set), ega (the same card in "
             "640x200 unless GRDEV asks for 16 colours), cga+mono, ega+mono",
             "On cga+mono and ega+mono a monochrome text display stands beside the colour one: "
             "the dialog stays on it, the pictures go to the colour display."},
            {"--output-dir", "DIR", "folder for the files the virtual devices write (default .)",
             "It is made, with its parents, when it is missing; when it cannot be made or "
             "written in, the program stops with exit status 2 before its first question."},
            {"--com1", "WHAT",
             "what COM1 is connected to: plotter, none, pty, tty:PATH, absent (no serial port) "
             "(default none)",
             "plotter is the built-in HP 7475A plotter; none a port with nothing connected; pty "
             "a new pseudo-terminal, whose path is shown on standard error before the terminal "
             "is taken over and on the last line while the program waits for the plotter; "
             "tty:PATH a serial device, set to the line the program programs, its settings put "
             "back when the program ends. Before a line is closed, what was sent has been taken "
             "by the other side (for a pseudo-terminal within 5 seconds, or a message says so).",
             kUsesPlotter},
            {"--com2", "WHAT", "the same for COM2 (default plotter)", "", kUsesPlotter},
            {"--plot-name", "NAME",
             "files of the built-in plotter: NAME.hgl, .svg, .pdf, .png in the output folder, "
             "NAME-2.* for a second plot (default spurplot)",
             "", kUsesPlotter},
            {"--printer", "WHAT",
             "what LPT1 is connected to (default builtin):\n"
             "  builtin      the built-in Epson FX printer: its bytes in printer.prn, its sheets "
             "in printout.pdf and printout-N.png (360 dots per inch)\n"
             "  file:PATH    the bytes only, in PATH\n"
             "  device:PATH  the bytes to a printer device of the host, such as /dev/usb/lp0\n"
             "a relative file path is taken in the output folder",
             "", kUsesPrinter},
            {"--display", "HOW",
             "where the screen is shown: window, terminal, none, or auto (a window when a "
             "graphical session is open and the input is a terminal, else the terminal, else "
             "none) (default auto)",
             ""},
            {"--terminal-graphics", "KIND",
             "pictures in the terminal: sixel, kitty, iterm2, symbols, or auto (what the "
             "terminal says it supports)",
             ""},
            {"--raw-pictures", "", "save screen-N.png one pixel per pixel instead of at 4:3", ""},
            {"--real-time", "",
             "every wait takes host time, also where nobody outside the program could notice it",
             ""},
            {"--quiet", "",
             "no transcript on standard output when the answers come from a file or a pipe", ""},
            {"-h --help", "", "this text", ""},
            {"-V --version", "", "the program's version", ""},
            {"--", "", "the end of the options", ""},
        },
        "",
    };
    return group;
}

// These entries only feed the help text. The values themselves travel to the machine in the
// configuration's environment, which parseOptions copies whole.
const std::vector<EnvironmentSpec>& environmentVariables() {
    static const std::vector<EnvironmentSpec> variables{
        {"GRDEV", "screen adapter choice: H... the Hercules card, E...16... the EGA in 16 colours",
         "When the machine lacks that adapter, a line on standard error names the --adapter "
         "that fits, before the first question and again at the end. Without GRDEV the default "
         "--adapter=ega16 puts GRDEV=E16 into the program's environment."},
        {"HPPLOT", "plotter line: baud,parity,stop bits,port (for example 9600,N,1,1)", "",
         kUsesPlotter},
        {"GRLMRG GRTMRG GRBMRG GRPRLQ",
         "left, top and bottom margins and line spacing of the printer dump", "", kUsesPrinter},
    };
    return variables;
}

// The machine's options come first, then the program's own in their given order. This joined list
// is for the help and for the suggestions after an unknown option; parseOptions reads with the
// machine's group alone.
std::vector<OptionGroup> commandLineGroups(const ProgramOptions& own) {
    std::vector<OptionGroup> groups{machineOptions()};
    groups.insert(groups.end(), own.groups.begin(), own.groups.end());
    return groups;
}

namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept:
// "/usr/bin/x" and "x" both give "x". A null argv0 gives an empty name.
std::string programOf(const char* argv0) {
    std::string p = argv0 ? argv0 : "";
    return p.substr(p.rfind('/') + 1);
}

// One machine option with its value, as read from the table; "" or what is wrong.
std::string applyOption(ParsedOptions& out, const std::string& name, const std::string& value) {
    // Options without a value arrive here with an empty one, so the branches that need a value
    // refuse or test the empty string themselves. When an option is given twice, the later one
    // overwrites the earlier.
    MachineConfig& c = out.config;
    if (name == "--help" || name == "-h") {
        out.help = true;
    } else if (name == "--version" || name == "-V") {
        out.version = true;
    } else if (name == "--quiet") {
        out.host.quiet = true;
    } else if (name == "--real-time") {
        out.host.realTime = true;
    } else if (name == "--raw-pictures") {
        out.host.rawPictures = true;
    } else if (name == "--adapter") {
        // The name is kept beside the adapter because the adapter alone does not tell ega from
        // ega16: parseOptions needs the name to decide whether GRDEV=E16 is added.
        for (auto& [n, a] : adapterNames())
            if (n == value) {
                c.adapter = a;
                c.adapterName = n;
                return "";
            }
        return "unknown adapter '" + value + "'";
    } else if (name == "--output-dir") {
        if (value.empty()) return "--output-dir needs a folder";
        c.outputDir = value;
    } else if (name == "--plot-name") {
        // A slash would lead the plot's files out of the output folder, which has an option of its
        // own.
        if (value.empty() || value.find('/') != std::string::npos)
            return "--plot-name needs a file name without a folder";
        c.plotName = value;
    } else if (name == "--printer") {
        // The size tests ask for at least one character after the prefix: "file:a" has 6 and gives
        // the path "a", while a bare "file:" falls through to the message that lists the forms.
        // The path is stored as written; whether it can be opened is not tried here.
        if (value == "builtin") {
            c.printer = PrinterAttachment::Builtin;
        } else if (value.rfind("file:", 0) == 0 && value.size() > 5) {
            c.printer = PrinterAttachment::File;
            c.printerPath = value.substr(5);
        } else if (value.rfind("device:", 0) == 0 && value.size() > 7) {
            c.printer = PrinterAttachment::Device;
            c.printerPath = value.substr(7);
        } else if (value.empty() || value == "file:" || value == "device:") {
            return "--printer needs builtin, file:PATH or device:PATH";
        } else {
            // A bare file name ends up here too: for "out.prn" the message proposes
            // --printer=file:out.prn.
            return "unknown printer '" + value +
                   "' (builtin, file:PATH or device:PATH); for the printer's bytes alone in a "
                   "file, say --printer=file:" +
                   value;
        }
    } else if (name == "--display") {
        static const std::pair<const char*, DisplayChoice> kDisplays[] = {
            {"auto", DisplayChoice::Auto},
            {"window", DisplayChoice::Window},
            {"terminal", DisplayChoice::Terminal},
            {"none", DisplayChoice::None}};
        for (auto [n, d] : kDisplays)
            if (value == n) {
                out.host.display = d;
                return "";
            }
        return "unknown display '" + value + "' (auto, window, terminal or none)";
    } else if (name == "--terminal-graphics") {
        // The kind stays a string in the host's options, so this is where a misspelt one is
        // caught.
        if (value != "auto" && value != "sixel" && value != "kitty" && value != "iterm2" &&
            value != "symbols")
            return "unknown terminal graphics '" + value +
                   "' (auto, sixel, kitty, iterm2 or symbols)";
        out.host.terminalGraphics = value;
    } else if (name == "--com1" || name == "--com2") {
        // In "--com1" the character at index 5 is the digit. It goes into the message as it is,
        // and less '0' it becomes the port number 1 or 2.
        const char port = name[5];
        const std::optional<SerialAttachment> what = serialAttachmentNamed(value);
        if (!what)
            return "unknown serial attachment '" + value + "' for COM" + port +
                   " (plotter, none, pty, tty:PATH or absent)";
        c.com(port - '0') = *what;
    }
    // Reached by every option stored without an early return; the empty string means success.
    return "";
}

} // namespace

// Names are matched exactly, in lower case. Only a tty carries a path: "tty:/dev/ttyS0" gives
// Kind::Tty with "/dev/ttyS0", and "tty:" with nothing behind it is no attachment at all. The
// empty result is the only sign of a bad name; the caller words the message.
std::optional<SerialAttachment> serialAttachmentNamed(const std::string& name) {
    using Kind = SerialAttachment::Kind;
    static const std::pair<const char*, Kind> kNames[] = {{"plotter", Kind::Plotter},
                                                          {"none", Kind::None},
                                                          {"absent", Kind::Absent},
                                                          {"pty", Kind::Pty}};
    for (auto [n, kind] : kNames)
        if (name == n) return SerialAttachment{kind, {}};
    if (name.rfind("tty:", 0) == 0 && name.size() > 4)
        return SerialAttachment{Kind::Tty, name.substr(4)};
    return std::nullopt;
}

// The machine keeps its own time only when nobody can tell: no --real-time, no person at the
// terminal, and neither serial port reaching the host. One of these is enough to tie the waits to
// host time, since the other side of a line runs on that too.
ClockPolicy clockPolicy(const HostOptions& host, bool personWatching, const MachineConfig& config) {
    const bool noticed =
        host.realTime || personWatching || config.com1.reachesHost() || config.com2.reachesHost();
    return noticed ? ClockPolicy::Host : ClockPolicy::Own;
}

ParsedOptions parseOptions(int argc, const char* const* argv, const char* const* envp,
                           const ProgramOptions& own) {
    ParsedOptions out;
    // The list ends at a null pointer; a null envp gives an empty environment.
    for (const char* const* e = envp; e && *e; ++e)
        out.config.environment.emplace_back(*e);
    // The program's name is skipped only when there is one: with argc 0 the range must stay empty
    // instead of starting behind its end.
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const std::vector<OptionGroup> machine{machineOptions()};
    for (std::size_t i = 0; i < args.size() && out.error.empty(); ++i) {
        // A closing "--" is accepted when it comes last; whatever follows it is an error, even
        // something that looks like an option.
        if (args[i] == "--") {
            if (i + 1 < args.size()) out.error = "unexpected argument '" + args[i + 1] + "'";
            break; // the end of the options; the programs take no other arguments
        }
        // Only the machine's options are known here, so the program's own must have been taken out
        // before, or they count as unknown. A missing spec means no such option; a spec with an
        // error means the option is known but was not given properly. Only a clean read reaches
        // applyOption.
        const OptionRead r = readOption(machine, own.uses, args, i);
        if (!r.spec)
            out.error = unknownOption(args[i], commandLineGroups(own), own.uses,
                                      programOf(argc > 0 ? argv[0] : nullptr));
        else if (!r.error.empty())
            out.error = r.error;
        else
            out.error = applyOption(out, r.name, r.value.value_or(""));
    }
    // The default adapter: the EGA in its 16 colours, unless the host's GRDEV says otherwise.
    if (out.config.adapterName.empty()) {
        // An empty name means that no --adapter was given, so this must come after the loop.
        out.config.adapter = Adapter::Ega;
        out.config.adapterName = "ega16";
    }
    auto& env = out.config.environment;
    // Being present is what counts: an empty "GRDEV=" in the host's environment is also a choice,
    // and keeps E16 out.
    const bool grdevSet = std::any_of(
        env.begin(), env.end(), [](const std::string& e) { return e.rfind("GRDEV=", 0) == 0; });
    // An --adapter=ega16 that was typed gets the same treatment as the default, while
    // --adapter=ega leaves the environment alone although the card is the same.
    if (out.config.adapterName == "ega16" && !grdevSet) env.insert(env.begin(), "GRDEV=E16");
    return out;
}

// Compares what GRDEV asks for with the card in the machine and returns the line to show, or an
// empty string when they agree or nothing is asked. When GRDEV occurs more than once, the last
// entry is the one judged.
std::string adapterMismatch(const MachineConfig& config) {
    std::string grdev;
    for (const std::string& e : config.environment)
        if (e.rfind("GRDEV=", 0) == 0) grdev = e.substr(6);
    if (grdev.empty()) return {};
    // The name as typed is preferred for the message. A configuration without one, not made by
    // parseOptions, gets a name from the table that stands for its adapter.
    std::string name = config.adapterName;
    for (auto& [n, a] : adapterNames())
        if (a == config.adapter && config.adapterName.empty()) name = n;
    const char first = char(std::toupper(static_cast<unsigned char>(grdev[0])));
    const bool ega = config.adapter == Adapter::Ega || config.adapter == Adapter::EgaMono;
    // The first letter counts in either case, and "16" may stand anywhere behind it: E16 and
    // e640x350x16 both ask for the EGA. An E without 16 is not objected to, and the EGA beside a
    // monochrome display fits as well.
    if (first == 'E' && grdev.find("16", 1) != std::string::npos && !ega)
        return "GRDEV=" + grdev +
               " asks for the EGA in 16 colours, but the machine has --adapter=" + name +
               " (--adapter=ega fits)";
    // Any value that starts with H or h asks for the Hercules card; what follows the letter is not
    // looked at.
    if (first == 'H' && config.adapter != Adapter::Hercules)
        return "GRDEV=" + grdev +
               " asks for a Hercules card, but the machine has --adapter=" + name +
               " (--adapter=hercules fits)";
    return {};
}

// Put together from the same tables the parser uses, so options need no second description here.
// The passages on the plotter and the printer depend on own.uses. The exit codes, however, are
// written out by hand and must be kept in step with the constants, such as 70 and 74 in the
// launcher's header.
std::string helpText(const std::string& program, const ProgramOptions& own) {
    std::string files =
        "  screen-N.png                 the graphics screen at the N-th wait for a key\n";
    if (offered(kUsesPlotter, own.uses))
        files += "  spurplot.hgl, .svg, .pdf, .png   the built-in plotter's commands and sheet\n";
    if (offered(kUsesPrinter, own.uses))
        files += "  printer.prn, printout.*      the printer's bytes, the printer's sheets\n";
    // This wording goes into the entry for exit status 2, so that it names only the kinds of
    // device the program can be given.
    const std::string device = offered(kUsesPlotter, own.uses) && offered(kUsesPrinter, own.uses)
                                   ? "printer or serial device"
                               : offered(kUsesPrinter, own.uses) ? "printer device"
                                                                 : "serial device";
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Draws the spurious-response chart of a receive mixer.\n" +
           helpList(commandLineGroups(own), own.uses) +
           "\n"
           "Answers may be typed at a terminal or given on standard input, one per line.\n"
           "\n"
           "Environment:\n" +
           helpEnvironment(environmentVariables(), own.uses) +
           "\n"
           "Files, in the output folder (a missing one is made):\n" +
           files +
           "At the end a summary on standard error names every file written, left incomplete\n"
           "or lost.\n"
           "\n"
           "Exit status:\n"
           "  0    the chart was drawn and every file written\n"
           "  1    the input ended before an answer, or the program stopped (no graphics\n"
           "       adapter, no Hercules card, a memory allocation error)\n"
           "  2    the command line was not understood, or names what cannot be used: the\n"
           "       output folder, a " +
           device +
           " that cannot be opened\n"
           "  3    --check: an unwanted product at or above the threshold enters the filter\n"
           "       window (each is named on standard error)\n"
           "  70   an internal failure\n"
           "  74   output was lost (the run itself ended well): a file, the transcript on\n"
           "       standard output" +
           (offered(kUsesPlotter, own.uses) ? ", what the plotter's pseudo-terminal did not read"
                                            : "") +
           "\n"
           "  106, 201, 200, 205, 207   an answer that is not a number, out of range; a\n"
           "       division by zero, a floating point overflow, an invalid operation\n"
           "  129  stopped by SIGHUP or the window's display closed\n"
           "  130  stopped by Ctrl-C or SIGINT    143  stopped by SIGTERM\n";
}
} // namespace platform

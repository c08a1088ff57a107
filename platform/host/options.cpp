/*
 * Turns the command line and the host environment into a machine configuration, or into one error
 * message. parseOptions walks the arguments once, left to right, with takeValue handling options
 * that carry a value; the outcome is returned in ParsedOptions and nothing is printed here.
 * adapterMismatch works on the finished configuration and compares its GRDEV entry with the chosen
 * adapter. The adapter names in parsing, messages and help all come from adapterNames, so a name
 * added there reaches all three.
 */
#include "platform/host/options.h"

#include <cctype>
#include <cstring>

namespace platform {

namespace {

// Accepts both "--name value" and "--name=value". True means that the argument was this option,
// not that a value was found: with the value missing it also returns true and sets error, so
// callers must look at error before using value. In the two-word form i moves on to the value, and
// the caller's loop then steps past it.
bool takeValue(const std::string& arg, const char* name, int& i, int argc, const char* const* argv,
               std::string& value, std::string& error) {
    std::string prefix = std::string("--") + name;
    if (arg == prefix) {
        if (i + 1 >= argc) {
            error = "option " + prefix + " needs a value";
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (arg.rfind(prefix + "=", 0) == 0) {
        // For "--adapter=ega" the prefix has 9 characters, so the value starts at 10. "--adapter="
        // gives an empty value without an error here; the callers turn it down themselves.
        value = arg.substr(prefix.size() + 1);
        return true;
    }
    return false;
}

// A tty attachment needs at least one character after the four of "tty:"; whether such a device
// exists is not checked.
bool validSerial(const std::string& v) {
    return v == "plotter" || v == "none" || v == "pty" || v == "absent" ||
           (v.rfind("tty:", 0) == 0 && v.size() > 4);
}

} // namespace

// Parsing stops at the first error, so the message names the leftmost problem, and settings read
// before it stay in the result. A repeated option overrides its earlier value. --help and
// --version only set flags and parsing goes on, so both a flag and an error can come back
// together. A null envp leaves the environment as the configuration had it.
ParsedOptions parseOptions(int argc, const char* const* argv, const char* const* envp) {
    ParsedOptions out;
    for (const char* const* e = envp; e && *e; ++e)
        out.config.environment.emplace_back(*e);
    for (int i = 1; i < argc && out.error.empty(); ++i) {
        std::string arg = argv[i];
        std::string value;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--") {
            // Anything after "--" is an error, and the message names the argument that follows it,
            // not the "--" itself.
            if (i + 1 < argc) out.error = "unexpected argument '" + std::string(argv[i + 1]) + "'";
            break; // the end of the options; the programs take no other arguments
        } else if (arg == "--version" || arg == "-V") {
            out.version = true;
        } else if (arg == "--quiet") {
            out.quiet = true;
        } else if (arg == "--real-time") {
            out.config.realTime = true;
        } else if (takeValue(arg, "adapter", i, argc, argv, value, out.error)) {
            // The check comes before the value is looked at: with "--adapter" as the last argument
            // value is still empty, and going on would replace "needs a value" with "unknown
            // adapter ''". The other options with a value check in the same way.
            if (!out.error.empty()) break;
            bool found = false;
            for (auto& [name, a] : adapterNames())
                if (name == value) {
                    out.config.adapter = a;
                    found = true;
                }
            if (!found) out.error = "unknown adapter '" + value + "'";
        } else if (takeValue(arg, "output-dir", i, argc, argv, value, out.error)) {
            if (!out.error.empty()) break;
            if (value.empty())
                out.error = "--output-dir needs a folder";
            else
                out.config.outputDir = value;
        } else if (takeValue(arg, "plot-name", i, argc, argv, value, out.error)) {
            if (!out.error.empty()) break;
            // A slash would let the name point into another folder, while the plotter's files
            // belong in the output folder.
            if (value.empty() || value.find('/') != std::string::npos)
                out.error = "--plot-name needs a file name without a folder";
            else
                out.config.plotName = value;
        } else if (takeValue(arg, "printer", i, argc, argv, value, out.error)) {
            if (!out.error.empty()) break;
            if (value == "builtin") {
                out.config.printer = PrinterAttachment::Builtin;
            } else if (value.rfind("file:", 0) == 0 && value.size() > 5) {
                // The size test demands something after the 5 characters of "file:", so
                // "file:out.prn" sets the path to "out.prn". The path is stored as given and not
                // opened here.
                out.config.printer = PrinterAttachment::File;
                out.config.printerPath = value.substr(5);
            } else if (value.rfind("device:", 0) == 0 && value.size() > 7) {
                out.config.printer = PrinterAttachment::Device;
                out.config.printerPath = value.substr(7);
            } else if (value.empty() || value == "file:" || value == "device:") {
                // A prefix without a path fails the size tests above and ends up here with the
                // empty value, which gets the list of forms instead of "unknown printer".
                out.error = "--printer needs builtin, file:PATH or device:PATH";
            } else {
                // A bare file name gets the form that would work: "out.prn" is answered with
                // --printer=file:out.prn.
                out.error = "unknown printer '" + value +
                            "' (builtin, file:PATH or device:PATH); for the printer's bytes "
                            "alone in a file, say --printer=file:" + value;
            }
        } else if (takeValue(arg, "display", i, argc, argv, value, out.error)) {
            if (!out.error.empty()) break;
            // Only the spelling is checked. The word is kept as text in extra, and without the
            // option this parser adds no entry, so a reader of extra must cope with a missing key.
            if (value != "auto" && value != "window" && value != "terminal" && value != "none")
                out.error = "unknown display '" + value + "' (auto, window, terminal or none)";
            else
                out.config.extra["display"] = value;
        } else if (takeValue(arg, "terminal-graphics", i, argc, argv, value, out.error)) {
            if (!out.error.empty()) break;
            if (value != "auto" && value != "sixel" && value != "kitty" && value != "iterm2" &&
                value != "symbols")
                out.error = "unknown terminal graphics '" + value +
                            "' (auto, sixel, kitty, iterm2 or symbols)";
            else
                out.config.extra["terminal-graphics"] = value;
        } else if (arg == "--raw-pictures") {
            // The snapshot code tests only whether this key is present; the text "yes" is not
            // compared there, so storing "no" would still turn raw pictures on.
            out.config.extra["raw-pictures"] = "yes";
        } else if (arg.rfind("--com", 0) == 0 && arg.size() > 6 &&
                   (arg[5] == '1' || arg[5] == '2') && arg[6] == '=') {
            // In "--com1=plotter" the digit is at 5, the equals sign at 6 and the value from 7 on.
            // takeValue is not used here, so "--com1 plotter" in two words ends as an unknown
            // option, as does "--com3=none". The digit is also the index into serial, which is
            // therefore 1 or 2.
            value = arg.substr(7);
            if (!validSerial(value))
                out.error = "unknown serial attachment '" + value + "' for COM" + arg[5] +
                            " (plotter, none, pty, tty:PATH or absent)";
            else
                out.config.serial[arg[5] - '0'] = value;
        } else {
            out.error = "unknown option '" + arg + "'";
        }
    }
    return out;
}

// Returns advice only and leaves the configuration as it is. If the environment holds several
// GRDEV entries, the last one counts.
std::string adapterMismatch(const MachineConfig& config) {
    std::string grdev;
    for (const std::string& e : config.environment)
        if (e.rfind("GRDEV=", 0) == 0) grdev = e.substr(6);
    // An unset and an empty GRDEV are treated alike; the return also protects the read of the
    // first character below.
    if (grdev.empty()) return {};
    std::string name;
    for (auto& [n, a] : adapterNames())
        if (a == config.adapter) name = n;
    // The cast matters because toupper is undefined for negative values, which a plain char above
    // 7Fh can have. Only this first letter ignores case.
    const char first = char(std::toupper(static_cast<unsigned char>(grdev[0])));
    const bool ega = config.adapter == Adapter::Ega || config.adapter == Adapter::EgaMono;
    // "EGA16" on a CGA machine gets the message, while "EGA" without the 16 does not. An EGA
    // beside a monochrome display counts as an EGA too.
    if (first == 'E' && grdev.find("16", 1) != std::string::npos && !ega)
        return "GRDEV=" + grdev +
               " asks for the EGA in 16 colours, but the machine has --adapter=" + name +
               " (--adapter=ega fits)";
    // Here the first letter alone decides, so "h" and "HERC" both ask for the Hercules card.
    if (first == 'H' && config.adapter != Adapter::Hercules)
        return "GRDEV=" + grdev +
               " asks for a Hercules card, but the machine has --adapter=" + name +
               " (--adapter=hercules fits)";
    return {};
}

std::string helpText(const std::string& program) {
    // Joins the names with commas; the separator is left out before the first one.
    std::string adapters;
    for (auto& [name, a] : adapterNames())
        adapters += (adapters.empty() ? "" : ", ") + name;
    // Only the program name and the adapter list are inserted; the rest is fixed text. The
    // defaults, the accepted words and the exit codes are written out by hand, so a change to the
    // checks above, to the defaults in MachineConfig or to the constants in launcher.h has to be
    // repeated here.
    return "Usage: " + program +
           " [options]\n"
           "\n"
           "Draws the spurious-response chart of a receive mixer.\n"
           "\n"
           "Options of the virtual PC the program runs on:\n"
           "  --adapter=NAME      display hardware: " +
           adapters +
           " (default ega)\n"
           "  --output-dir=DIR    folder for the files the virtual devices write (default .)\n"
           "  --com1=WHAT         what COM1 is connected to: plotter, none, pty, tty:PATH,\n"
           "                      absent (no serial port) (default none)\n"
           "  --com2=WHAT         the same for COM2 (default plotter)\n"
           "  --plot-name=NAME    files of the built-in plotter: NAME.hgl, .svg, .png in the\n"
           "                      output folder, NAME-2.* for a second plot (default spurplot)\n"
           "  --printer=WHAT      what LPT1 is connected to (default builtin):\n"
           "                        builtin      the built-in Epson FX printer: its bytes in\n"
           "                                     printer.prn, its sheets in printout.pdf and\n"
           "                                     printout-N.png (360 dots per inch)\n"
           "                        file:PATH    the bytes only, in PATH\n"
           "                        device:PATH  the bytes to a printer device of the host,\n"
           "                                     such as /dev/usb/lp0\n"
           "                      a relative file path is taken in the output folder\n"
           "  --display=HOW       where the screen is shown: window, terminal, none, or auto\n"
           "                      (a window when a graphical session is open and the input\n"
           "                      is a terminal, else the terminal, else none) (default auto)\n"
           "  --terminal-graphics=KIND  pictures in the terminal: sixel, kitty, iterm2,\n"
           "                      symbols, or auto (what the terminal says it supports)\n"
           "  --raw-pictures      save screen-N.png one pixel per pixel instead of at 4:3\n"
           "  --real-time         every wait takes host time, also where nobody outside the\n"
           "                      program could notice it (see the README)\n"
           "  --quiet             no transcript on standard output when the answers come from\n"
           "                      a file or a pipe\n"
           "  -h, --help          this text\n"
           "  -V, --version       the program's version\n"
           "  --                  the end of the options\n"
           "\n"
           "Answers may be typed at a terminal or given on standard input, one per line.\n"
           "\n"
           "Environment:\n"
           "  GRDEV     screen adapter choice: H... the Hercules card, E...16... the EGA in\n"
           "            16 colours\n"
           "  HPPLOT    plotter line: baud,parity,stop bits,port (for example 9600,N,1,1)\n"
           "  GRLMRG, GRTMRG, GRBMRG, GRPRLQ\n"
           "            left, top and bottom margins and line spacing of the printer dump\n"
           "\n"
           "Files, in the output folder (a missing one is made):\n"
           "  screen-N.png                 the graphics screen at the N-th wait for a key\n"
           "  spurplot.hgl, .svg, .png     the built-in plotter's commands and sheet\n"
           "  printer.prn, printout.*      the printer's bytes and the built-in printer's sheets\n"
           "At the end a summary on standard error names every file written, left incomplete\n"
           "or lost.\n"
           "\n"
           "Exit status:\n"
           "  0    the chart was drawn and every file written\n"
           "  1    the input ended before an answer, or the program stopped (no graphics\n"
           "       adapter, no Hercules card, a memory allocation error)\n"
           "  2    the command line was not understood, or the output folder cannot be used\n"
           "  70   an internal failure\n"
           "  74   a file could not be written (the run itself ended well)\n"
           "  106, 201, 200, 205, 207   an answer that is not a number, out of range; a\n"
           "       division by zero, a floating point overflow, an invalid operation\n"
           "  129  stopped by SIGHUP     130  stopped by Ctrl-C or SIGINT     143  by SIGTERM\n";
}

} // namespace platform

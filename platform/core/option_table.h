// The programs' options and environment variables as one table: the command line is read from
// it, and the help text, the manual pages and the README's lists are written from it, so that
// they name the same options. Each part of the system adds its own group (the host the machine's
// options, the application the chart's); an entry is offered by the programs that use what it
// serves.
//
// Adding an option is one entry in its group, e.g.
//   {"--title", "TEXT", "the chart's title line", "The title stands above the chart."},
// and its handling where the group's options are read.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// What a program uses beyond the screen, the keyboard and the files every program has.
enum ProgramUses : unsigned {
    kUsesPlotter = 1, // the plotter on a serial port
    kUsesPrinter = 2, // the printer on LPT1
    kUsesEverything = kUsesPlotter | kUsesPrinter,
};

struct OptionSpec {
    std::string_view names; // the spellings, blank-separated: "--grid --no-grid", "--help -h"
    std::string_view value; // the value's form ("NAME", "MIN:MAX"); empty for a switch
    std::string_view help;  // the help line (wrapped); "\n" starts a new line, indented as typed
    std::string_view more;  // what the manual page says beyond it (may be empty)
    unsigned needs = 0;     // ProgramUses bits a program must have to offer the option
};

struct EnvironmentSpec {
    std::string_view names; // "GRDEV", or "GRLMRG GRTMRG GRBMRG GRPRLQ" for one entry of several
    std::string_view help;
    std::string_view more;
    unsigned needs = 0;
};

struct OptionGroup {
    std::string_view title; // the heading of the group in the help text
    std::vector<OptionSpec> options;
    std::string_view note; // a paragraph after the list (may be empty)
};

// The options of one program beside the machine's: what it uses and its own groups.
struct ProgramOptions {
    unsigned uses = kUsesEverything;
    std::vector<OptionGroup> groups;
};

bool offered(unsigned needs, unsigned uses);
std::vector<std::string_view> spellings(std::string_view names);

// One command-line argument read against the groups: an option of the table (offered to the
// program), with its value when it takes one ("--name=V", or "--name V" when the next argument is
// not itself an option).
struct OptionRead {
    const OptionSpec* spec = nullptr; // nullptr: not an option of these groups
    std::string name;                 // the spelling used, "--lo"
    std::optional<std::string> value;
    std::string error; // the value is missing
};
OptionRead readOption(const std::vector<OptionGroup>& groups, unsigned uses,
                      const std::vector<std::string>& args, std::size_t& i);

// The message for an argument no group knows: "unknown option '--gird' (did you mean --grid?)",
// or, for an option of the table that this program does not offer, which use it serves.
std::string unknownOption(const std::string& arg, const std::vector<OptionGroup>& groups,
                          unsigned uses, const std::string& program);

// The groups as the help text lists them (indent 2, the texts from column 22, lines up to 79).
std::string helpList(const std::vector<OptionGroup>& groups, unsigned uses);
std::string helpEnvironment(const std::vector<EnvironmentSpec>& variables, unsigned uses);
// The same as the README lists them (indent 4, texts from column 24, lines up to 99); an entry
// only some programs offer names them, by the names given for each use.
std::string readmeList(const std::vector<OptionGroup>& groups, std::string_view plotterProgram,
                       std::string_view printerProgram);
// The manual page's OPTIONS and ENVIRONMENT entries (roff: .TP paragraphs).
std::string manOptions(const std::vector<OptionGroup>& groups, unsigned uses);
std::string manEnvironment(const std::vector<EnvironmentSpec>& variables, unsigned uses);
// Text made safe for roff: hyphens, backslashes, lines starting with a dot.
std::string roffText(std::string_view text);

} // namespace platform

/*
 * Turns the tables of options and environment variables into parsed arguments, error messages,
 * help text, README lists and manual page entries. An entry's names are split by spellings, and
 * offered leaves out what a program does not serve, except in readmeList, which lists every
 * option. Plain-text lists pass from entryInto through textInto to wrapInto, each told the column
 * reached so far; manual page entries pass through roffEntry and leave the line filling to roff.
 * Nothing is kept between calls, but the results of spellings and readOption point into the
 * tables, which must outlive them.
 */
#include "platform/core/option_table.h"

#include <algorithm>

namespace platform {

namespace {

// Columns count from 0, so a text at column 22 has 22 characters before it. The width is a limit
// for wrapping only: a single word longer than the line is not split.
struct Layout {
    std::size_t indent; // where the names start
    std::size_t column; // where the texts start
    std::size_t width;  // the longest line
};

constexpr Layout kHelpLayout{2, 22, 79};
constexpr Layout kEnvironmentLayout{2, 12, 79};
constexpr Layout kReadmeLayout{4, 24, 99};

std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Appends text from column `at` of the current line, wrapped at layout.width; continuation lines
// start at `indent`. Returns the column where the text ends.
void wrapInto(std::string& out, std::size_t at, std::size_t indent, std::size_t width,
              std::string_view text) {
    std::size_t col = at;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find(' ');
        const std::string_view word = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // In "a  b" the second blank shows up as an empty word: it adds one blank here and "b"
        // adds the other. Blanks before the first word are dropped.
        if (word.empty()) { // two blanks in a row: kept as typed
            if (!first) {
                out += ' ';
                ++col;
            }
            continue;
        }
        // The 1 is the blank before the word. At column 75 with width 79, three letters still fit
        // (79) and four wrap (80). The first word never wraps, so a text does not open with an
        // empty line.
        if (!first && col + 1 + word.size() > width) {
            out += '\n';
            out.append(indent, ' ');
            col = indent;
        } else if (!first) {
            out += ' ';
            ++col;
        }
        out += word;
        col += word.size();
        first = false;
    }
}

// A help text from column `column` of a line already holding `at` characters: its "\n" pieces
// each on a line of their own at column + their leading blanks; a piece's continuation lines are
// indented under the text after its first double blank ("  builtin     the built-in ..."), if
// any, else under its start.
void textInto(std::string& out, std::size_t at, std::size_t column, std::size_t width,
              std::string_view help) {
    bool firstPiece = true;
    while (true) {
        const std::size_t nl = help.find('\n');
        std::string_view piece = help.substr(0, nl);
        const std::size_t lead = piece.size() - trimLeft(piece).size();
        piece = trimLeft(piece);
        std::size_t hang = column + lead;
        // For "  builtin     the built-in ..." at column 22, lead is 2 and the text after the gap
        // starts at 12 in the trimmed piece, so continuation lines hang at 36. Trailing blanks
        // alone make no gap.
        if (const std::size_t gap = piece.find("  "); gap != std::string_view::npos) {
            const std::size_t after = piece.find_first_not_of(' ', gap);
            if (after != std::string_view::npos) hang += after;
        }
        // Later pieces start a fresh line, while the first one shares its line with the names and
        // is padded only if they end short of the column.
        if (!firstPiece) {
            out += '\n';
            out.append(column + lead, ' ');
            at = column + lead;
        } else if (at < column) {
            out.append(column - at, ' ');
            at = column;
        }
        wrapInto(out, at, hang, width, piece);
        firstPiece = false;
        if (nl == std::string_view::npos) break;
        help.remove_prefix(nl + 1);
    }
    out += '\n';
}

// The value's form is repeated after each spelling: "--rate -r" with value "N" gives "--rate=N,
// -r=N".
std::string label(const OptionSpec& o) {
    std::string s;
    for (std::string_view n : spellings(o.names)) {
        if (!s.empty()) s += ", ";
        s += n;
        if (!o.value.empty()) {
            s += '=';
            s += o.value;
        }
    }
    return s;
}

// One entry: its names, then its text from the layout's column (on the next line when the names
// leave no room).
void entryInto(std::string& out, const Layout& l, const std::string& names, std::string_view text) {
    out.append(l.indent, ' ');
    out += names;
    std::size_t at = l.indent + names.size();
    // At least two blanks must part names and text. In the help layout, 18 characters of names end
    // at 20 and the text starts at 22; with 19 it starts at 23 instead.
    if (at + 2 > l.column) {
        // Fewer than 20 columns left for the text would be too narrow. In the help layout this
        // begins at 56 characters of names: 58 + 2 + 20 is over 79. Setting at to 0 makes textInto
        // pad the new line up to the column.
        if (at + 2 + 20 > l.width) { // a long name: the text goes under it
            out += '\n';
            at = 0;
        } else {
            out += "  ";
            at += 2;
        }
    }
    textInto(out, at, l.column, l.width, text);
}

std::string joinNames(std::string_view names, const char* between) {
    std::string s;
    for (std::string_view n : spellings(names)) {
        if (!s.empty()) s += between;
        s += n;
    }
    return s;
}

// Letters added, dropped, changed or two neighbours swapped.
std::size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // Without this step a swap would cost two changes. "--gird" against "--grid" gets
            // d[3][3] + 1 = 1 here.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The result is a view into arg, which must outlive it. Only the first '=' splits, so
// "--title=a=b" keeps "a=b" as its value.
std::string_view nameOf(const std::string& arg) {
    return std::string_view(arg).substr(0, arg.find('='));
}

// With both bits set, the plotter is named.
const char* useName(unsigned needs) {
    return needs & kUsesPlotter ? "plotter" : "printer";
}

} // namespace

// Every needed bit must be among the uses: needs 3 is not offered to a program with uses 1, while
// needs 0 is offered to all.
bool offered(unsigned needs, unsigned uses) {
    return (needs & uses) == needs;
}

// The views point into names. Runs of blanks, also at the ends, yield no empty entries.
std::vector<std::string_view> spellings(std::string_view names) {
    std::vector<std::string_view> out;
    while (!names.empty()) {
        names = trimLeft(names);
        const std::size_t end = names.find(' ');
        if (!names.empty()) out.push_back(names.substr(0, end));
        if (end == std::string_view::npos) break;
        names.remove_prefix(end);
    }
    return out;
}

// On return, i stands on the last argument used: it moves only when the value was taken from the
// next one. The first offered match in table order wins, and spec stays null if there is none.
OptionRead readOption(const std::vector<OptionGroup>& groups, unsigned uses,
                      const std::vector<std::string>& args, std::size_t& i) {
    OptionRead r;
    const std::string& arg = args[i];
    const std::string_view name = nameOf(arg);
    for (const OptionGroup& g : groups)
        for (const OptionSpec& o : g.options) {
            if (!offered(o.needs, uses)) continue;
            for (std::string_view s : spellings(o.names)) {
                if (s != name) continue;
                r.spec = &o;
                r.name = std::string(name);
                // The name is shorter than the argument only if there was an '='. "--title="
                // therefore gives a value that is present but empty, not an error.
                const bool withEquals = name.size() < arg.size();
                if (o.value.empty()) {
                    if (withEquals) r.error = "option " + r.name + " takes no value";
                } else if (withEquals) {
                    r.value = arg.substr(name.size() + 1);
                } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
                    // Only a leading "--" marks the next argument as an option, so "-5" is taken
                    // as a value. One that starts with "--" has to be given with '='.
                    r.value = args[++i];
                } else {
                    r.error = "option " + r.name + " needs a value " + std::string(o.value);
                    // An argument that follows must start with "--" here, or the branch above
                    // would have taken it.
                    if (i + 1 < args.size())
                        r.error += " (" + args[i + 1] + " that follows it is an option)";
                }
                return r;
            }
        }
    return r;
}

std::string unknownOption(const std::string& arg, const std::vector<OptionGroup>& groups,
                          unsigned uses, const std::string& program) {
    std::string message = "unknown option '" + arg + "'";
    if (arg.rfind("--", 0) != 0) return message;
    const std::string_view name = nameOf(arg);
    std::string_view best;
    std::size_t bestDistance = 3; // at most two letters off
    for (const OptionGroup& g : groups)
        for (const OptionSpec& o : g.options)
            for (std::string_view s : spellings(o.names)) {
                // An exact match the program does not offer ends the search, even if a near name
                // was found before. The mask leaves just the missing uses: needs 2 with uses 1
                // gives 2, the printer.
                if (s == name && !offered(o.needs, uses))
                    return message + ": " + program + " has no " + useName(o.needs & ~uses);
                if (!offered(o.needs, uses) || s.rfind("--", 0) != 0) continue;
                const std::size_t d = editDistance(name, s);
                // The distance must stay under a third of the name's length, dashes included: one
                // edit needs 4 characters, two need 7. On a tie the earlier name in the table
                // stays.
                if (d < bestDistance && d * 3 < s.size()) {
                    bestDistance = d;
                    best = s;
                }
            }
    if (!best.empty()) message += " (did you mean " + std::string(best) + "?)";
    return message;
}

std::string helpList(const std::vector<OptionGroup>& groups, unsigned uses) {
    std::string out;
    for (const OptionGroup& g : groups) {
        // Gathered apart, so that a group with nothing to offer leaves out its heading and note
        // too.
        std::string entries;
        for (const OptionSpec& o : g.options)
            if (offered(o.needs, uses)) entryInto(entries, kHelpLayout, label(o), o.help);
        if (entries.empty()) continue;
        out += "\n" + std::string(g.title) + ":\n" + entries;
        if (!g.note.empty()) {
            std::string note;
            wrapInto(note, 0, 0, kHelpLayout.width, g.note);
            out += note + "\n";
        }
    }
    return out;
}

// Names that run past column 12 push only the first line of the text: "GRLMRG, GRTMRG, GRBMRG,
// GRPRLQ" ends at 32, so the text starts at 34 and continues at 12.
std::string helpEnvironment(const std::vector<EnvironmentSpec>& variables, unsigned uses) {
    std::string out;
    for (const EnvironmentSpec& v : variables)
        if (offered(v.needs, uses))
            entryInto(out, kEnvironmentLayout, joinNames(v.names, ", "), v.help);
    return out;
}

std::string readmeList(const std::vector<OptionGroup>& groups, std::string_view plotterProgram,
                       std::string_view printerProgram) {
    std::string out;
    for (const OptionGroup& g : groups)
        for (const OptionSpec& o : g.options) {
            std::string text(o.help);
            // Entries are not filtered here, so one with needs is marked with a program's name
            // instead; if both bits are set, that is the plotter program.
            if (o.needs != 0) {
                text = std::string(o.needs & kUsesPlotter ? plotterProgram : printerProgram) +
                       ": " + text;
            }
            entryInto(out, kReadmeLayout, label(o), text);
        }
    return out;
}

std::string roffText(std::string_view text) {
    std::string out;
    bool lineStart = true;
    for (char c : text) {
        // At the start of a line roff reads a dot or an apostrophe as a request; the zero-width \&
        // before it keeps it text.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

namespace {

// A help text for the manual page: its "\n" pieces as lines of their own.
std::string roffParagraph(std::string_view help) {
    std::string out;
    while (true) {
        const std::size_t nl = help.find('\n');
        // Leading blanks are dropped because roff gives them a meaning of its own at the start of
        // a line.
        out += roffText(trimLeft(help.substr(0, nl))) + "\n";
        if (nl == std::string_view::npos) break;
        // Without the request roff would fill the pieces into one paragraph. It is added after
        // roffText, which would have escaped its dot.
        out += ".br\n";
        help.remove_prefix(nl + 1);
    }
    return out;
}

// The entry's text as a sentence: the help's first letter in capitals and a full stop after it,
// then what the page says beyond it.
std::string roffEntry(const std::string& head, std::string_view help, std::string_view more) {
    std::string sentence(help);
    // "the chart's title line" becomes "The chart's title line."; a help that starts with a dash,
    // digit or capital keeps its start, and one ending in a colon gets no full stop.
    if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] -= 'a' - 'A';
    if (!sentence.empty() && sentence.back() != '.' && sentence.back() != ':') sentence += '.';
    // The head already carries font escapes, so it must not go through roffText; the callers
    // prepare it.
    std::string out = ".TP\n" + head + "\n" + roffParagraph(sentence);
    if (!more.empty()) out += roffText(more) + "\n";
    return out;
}

} // namespace

std::string manOptions(const std::vector<OptionGroup>& groups, unsigned uses) {
    std::string out;
    for (const OptionGroup& g : groups)
        for (const OptionSpec& o : g.options) {
            if (!offered(o.needs, uses)) continue;
            std::string head;
            for (std::string_view n : spellings(o.names)) {
                if (!head.empty()) head += ", ";
                // "--title" with value "TEXT" becomes \fB\-\-title=\fP\fITEXT\fP: name and '=' in
                // bold, the value's form in italics.
                head += "\\fB" + roffText(n) + (o.value.empty() ? "" : "=") + "\\fP";
                if (!o.value.empty()) head += "\\fI" + roffText(o.value) + "\\fP";
            }
            out += roffEntry(head, o.help, o.more);
        }
    return out;
}

// The separator closes bold before each comma and opens it again after, so only the names are
// bold.
std::string manEnvironment(const std::vector<EnvironmentSpec>& variables, unsigned uses) {
    std::string out;
    for (const EnvironmentSpec& v : variables)
        if (offered(v.needs, uses))
            out += roffEntry("\\fB" + joinNames(v.names, "\\fP, \\fB") + "\\fP", v.help, v.more);
    return out;
}

} // namespace platform

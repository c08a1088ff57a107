// The mixer's spur table as CSV: "#" lines are comments; the first other line is the header
// (any label, then the L.O. harmonics |N|); each further line is one signal harmonic |M| and its
// levels in dBc, an empty cell not known.
#include "planner/plan.h"

#include <charconv>
#include <set>

namespace planner {

namespace {

// Blanks go before the quotes are looked at, so blanks inside the quotes stay. Dropping the
// carriage return lets files with CRLF line ends through.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    // A cell in quotes, as spreadsheets write them.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return s;
}

// A trailing comma yields a last empty cell, and an empty line yields one empty cell. The cells
// are views into the line, so its text must outlive them.
std::vector<std::string_view> Cells(std::string_view line) {
    std::vector<std::string_view> cells;
    for (std::size_t from = 0;;) {
        const std::size_t at = line.find(',', from);
        cells.push_back(Trim(line.substr(from, at == std::string_view::npos ? at : at - from)));
        if (at == std::string_view::npos) return cells;
        from = at + 1;
    }
}

// A harmonic number: 0 to 32767.
std::optional<int32_t> Harmonic(std::string_view s) {
    int32_t v = -1;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The pointer check rejects a number followed by anything else, such as 3x. An empty cell
    // fails too.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < 0 || v > 32767)
        return std::nullopt;
    return v;
}

} // namespace

std::optional<LevelTable> ParseLevels(std::string_view text, std::string& error) {
    LevelTable table;
    std::vector<int32_t> columns; // |N| of each column after the first
    bool header = false;
    std::set<int32_t> rows;
    int line = 0;
    // Takes a column counted from 0 and reports it counted from 1; columns are cells, not
    // characters. It returns nullopt so that a caller can report and leave in one statement.
    auto fault = [&](std::size_t column, const std::string& what) {
        error =
            "line " + std::to_string(line) + ", column " + std::to_string(column + 1) + ": " + what;
        return std::nullopt;
    };
    // The test includes the end of the text, so a last line without a newline is read. A text that
    // ends in a newline gives one more empty line, which is skipped.
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t at = text.find('\n', from);
        if (at == std::string_view::npos) at = text.size();
        const std::string_view raw = text.substr(from, at - from);
        from = at + 1;
        ++line;
        const std::string_view trimmed = Trim(raw);
        if (trimmed.empty() || trimmed.front() == '#') continue;
        // Splits the raw line, because Trim on a whole line of quoted cells would take the first
        // cell's opening quote and the last cell's closing one.
        const std::vector<std::string_view> cells = Cells(raw);
        if (!header) {
            header = true;
            std::set<int32_t> seen;
            for (std::size_t i = 1; i < cells.size(); ++i) {
                const auto n = Harmonic(cells[i]);
                if (!n)
                    return fault(i, "not an L.O. harmonic |N| (0 to 32767): \"" +
                                        std::string(cells[i]) + "\"");
                // Duplicates are compared as numbers, so 1 and 01 clash.
                if (!seen.insert(*n).second)
                    return fault(i, "L.O. harmonic " + std::to_string(*n) + " given twice");
                columns.push_back(*n);
            }
            if (columns.empty()) return fault(0, "no L.O. harmonics in the header");
            continue;
        }
        const auto m = Harmonic(cells[0]);
        if (!m)
            return fault(0, "not a signal harmonic |M| (0 to 32767): \"" + std::string(cells[0]) +
                                "\"");
        if (!rows.insert(*m).second)
            return fault(0, "signal harmonic " + std::to_string(*m) + " given twice");
        // A short row is accepted and its absent cells stay unknown, but even an empty cell beyond
        // the header's columns is a fault. The check also keeps the index into columns below in
        // range.
        if (cells.size() > columns.size() + 1)
            return fault(columns.size() + 1, "more cells than the header has L.O. harmonics");
        for (std::size_t i = 1; i < cells.size(); ++i) {
            // Nothing is stored for an empty cell; Plan later finds no entry and takes the level
            // as unknown.
            if (cells[i].empty()) continue;
            const auto level = ParseDecimal(cells[i]);
            if (!level) return fault(i, "not a level in dBc: \"" + std::string(cells[i]) + "\"");
            table.cells[{*m, columns[i - 1]}] = *level;
        }
    }
    if (!header) {
        line = 1;
        return fault(0, "no header line (a label, then the L.O. harmonics |N|)");
    }
    return table;
}

} // namespace planner

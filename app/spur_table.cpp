#include "app/spur_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <string_view>

namespace app {

SpurTableRecord SpurTable;

namespace {

using Ext = long double;

// The shortest text that reads back as the same 4-byte real.
std::string Num(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

int Order(const SpurSegment& s) {
    return std::abs(int(s.m)) + std::abs(int(s.n));
}

// The closed interval of one direction of the filter window.
struct Interval {
    Ext low, high;
};

Interval Between(const std::optional<FilterBoundaries>& b, float chartLow, float chartHigh) {
    if (!b) return {chartLow, chartHigh};
    return {std::min<Ext>(b->lower, b->upper), std::max<Ext>(b->lower, b->upper)};
}

// Narrows [t0, t1] of the segment p0 + t (p1 - p0) to where low <= p <= high.
bool Narrow(Ext p0, Ext p1, Interval in, Ext& t0, Ext& t1) {
    const Ext d = p1 - p0;
    if (d == 0) return in.low <= p0 && p0 <= in.high;
    Ext a = (in.low - p0) / d, b = (in.high - p0) / d;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 <= t1;
}

struct Row {
    const SpurSegment* s;
    std::optional<WindowSpan> span;
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.reserve(SpurTable.rows.size());
    const bool window = HasFilterWindow();
    for (const auto& s : SpurTable.rows)
        rows.push_back({&s, window ? SpanInFilterWindow(s) : std::nullopt});
    return rows;
}

std::string Kind(const SpurSegment& s) {
    return ProductKind(s);
}

std::string Slope(const SpurSegment& s) {
    return std::to_string(SlopeSign(s));
}

// The cells of one row: M, N, order, slope, kind, the end points; with a filter window whether
// the line enters it and its span inside.
std::vector<std::string> Cells(const Row& r, bool window, const char* yes, const char* no) {
    const SpurSegment& s = *r.s;
    std::vector<std::string> c{std::to_string(s.m),
                               std::to_string(s.n),
                               std::to_string(Order(s)),
                               Slope(s),
                               Kind(s),
                               Num(s.xStart),
                               Num(s.yStart),
                               Num(s.xEnd),
                               Num(s.yEnd)};
    if (window) {
        c.push_back(r.span ? yes : no);
        for (float v : {r.span ? r.span->inputFrom : 0, r.span ? r.span->inputTo : 0,
                        r.span ? r.span->outputFrom : 0, r.span ? r.span->outputTo : 0})
            c.push_back(r.span ? Num(v) : "");
    }
    return c;
}

const std::vector<std::string> kColumns{
    "m",         "n",          "order",     "slope",      "kind",     "input_start", "output_start",
    "input_end", "output_end", "in_window", "input_from", "input_to", "output_from", "output_to"};
constexpr std::size_t kLineColumns = 9;

std::string Csv() {
    const bool window = HasFilterWindow();
    const std::size_t columns = window ? kColumns.size() : kLineColumns;
    std::string out;
    for (std::size_t i = 0; i < columns; ++i)
        out += (i ? "," : "") + kColumns[i];
    out += "\n";
    for (const Row& r : Rows()) {
        auto c = Cells(r, window, "1", "0");
        for (std::size_t i = 0; i < c.size(); ++i)
            out += (i ? "," : "") + c[i];
        out += "\n";
    }
    return out;
}

std::string JsonRange(const char* a, float low, const char* b, float high) {
    return std::string("{\"") + a + "\": " + Num(low) + ", \"" + b + "\": " + Num(high) + "}";
}

std::string JsonBoundaries(const std::optional<FilterBoundaries>& b) {
    return b ? JsonRange("lower", b->lower, "upper", b->upper) : "null";
}

std::string Json() {
    const auto& t = SpurTable;
    const bool window = HasFilterWindow();
    std::string out =
        "{\n  \"max_order\": " + std::to_string(t.maxOrder) + ",\n  \"lo\": " + Num(t.window.lo) +
        ",\n  \"input\": " + JsonRange("min", t.window.minInput, "max", t.window.maxInput) +
        ",\n  \"output\": " + JsonRange("min", t.window.minOutput, "max", t.window.maxOutput) +
        ",\n  \"filter\": ";
    out += window ? "{\"input\": " + JsonBoundaries(t.input) +
                        ", \"output\": " + JsonBoundaries(t.output) + "}"
                  : std::string("null");
    out += ",\n  \"lines\": [";
    bool first = true;
    for (const Row& r : Rows()) {
        const SpurSegment& s = *r.s;
        out += first ? "\n" : ",\n";
        first = false;
        out += "    {\"m\": " + std::to_string(s.m) + ", \"n\": " + std::to_string(s.n) +
               ", \"order\": " + std::to_string(Order(s)) + ", \"slope\": " + Slope(s) +
               ", \"kind\": \"" + Kind(s) + "\", \"start\": [" + Num(s.xStart) + ", " +
               Num(s.yStart) + "], \"end\": [" + Num(s.xEnd) + ", " + Num(s.yEnd) + "]";
        if (window) {
            if (r.span)
                out += ", \"in_window\": true, \"window_input\": [" + Num(r.span->inputFrom) +
                       ", " + Num(r.span->inputTo) + "], \"window_output\": [" +
                       Num(r.span->outputFrom) + ", " + Num(r.span->outputTo) + "]";
            else
                out += ", \"in_window\": false";
        }
        out += "}";
    }
    out += first ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

std::string Text() {
    const auto& t = SpurTable;
    const bool window = HasFilterWindow();
    std::string out = "Product lines of order up to " + std::to_string(t.maxOrder) + ", L.O. " +
                      Num(t.window.lo) + ", input " + Num(t.window.minInput) + " to " +
                      Num(t.window.maxInput) + ", output " + Num(t.window.minOutput) + " to " +
                      Num(t.window.maxOutput) + ": " + std::to_string(t.rows.size()) + " lines\n";
    auto rows = Rows();
    if (window) {
        const Interval in = Between(t.input, t.window.minInput, t.window.maxInput);
        const Interval o = Between(t.output, t.window.minOutput, t.window.maxOutput);
        const auto inside = std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.span; });
        out += "Filter window: input " + Num(float(in.low)) + " to " + Num(float(in.high)) +
               ", output " + Num(float(o.low)) + " to " + Num(float(o.high)) + ": " +
               std::to_string(inside) + " lines inside, marked *\n";
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (bool(a.span) != bool(b.span)) return bool(a.span);
            return a.span && Order(*a.s) < Order(*b.s);
        });
    }
    out += "\n";
    std::vector<std::vector<std::string>> cells;
    std::vector<std::string> head(kColumns.begin(),
                                  kColumns.begin() + (window ? kColumns.size() : kLineColumns));
    cells.push_back(head);
    for (const Row& r : rows)
        cells.push_back(Cells(r, window, "*", ""));
    std::vector<std::size_t> width(head.size(), 0);
    for (const auto& row : cells)
        for (std::size_t i = 0; i < row.size(); ++i)
            width[i] = std::max(width[i], row[i].size());
    constexpr std::size_t kKindColumn = 4;
    for (const auto& row : cells) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string pad(width[i] - row[i].size(), ' ');
            line += i ? "  " : "";
            line += i == kKindColumn ? row[i] + pad : pad + row[i];
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

} // namespace

void TabulateSpurLines() {
    StartSpurTable();
    GenerateSpurLines(nullptr);
}

void ResetSpurTable() {
    SpurTable = SpurTableRecord{};
}

void StartSpurTable() {
    SpurTable.collecting = true;
}

void NoteSpurWindow(const SpurWindow& w, int16_t maxOrder) {
    SpurTable.window = w;
    SpurTable.maxOrder = maxOrder;
}

void NoteSpurSegment(const SpurSegment& s) {
    if (SpurTable.collecting) SpurTable.rows.push_back(s);
}

void NoteInputBoundaries(float upper, float lower) {
    SpurTable.input = FilterBoundaries{upper, lower};
}

void NoteOutputBoundaries(float upper, float lower) {
    SpurTable.output = FilterBoundaries{upper, lower};
}

bool HasFilterWindow() {
    return SpurTable.input || SpurTable.output;
}

std::optional<WindowSpan> SpanInFilterWindow(const SpurSegment& s) {
    const auto& t = SpurTable;
    const Interval in = Between(t.input, t.window.minInput, t.window.maxInput);
    const Interval out = Between(t.output, t.window.minOutput, t.window.maxOutput);
    Ext t0 = 0, t1 = 1;
    if (!Narrow(s.xStart, s.xEnd, in, t0, t1) || !Narrow(s.yStart, s.yEnd, out, t0, t1))
        return std::nullopt;
    auto at = [](float a, float b, Ext u) { return float(Ext(a) + u * (Ext(b) - Ext(a))); };
    float x0 = at(s.xStart, s.xEnd, t0), x1 = at(s.xStart, s.xEnd, t1);
    float y0 = at(s.yStart, s.yEnd, t0), y1 = at(s.yStart, s.yEnd, t1);
    return WindowSpan{std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
}

int SlopeSign(const SpurSegment& s) {
    return (s.m > 0) - (s.m < 0);
}

const char* ProductKind(const SpurSegment& s) {
    if (s.m == 0 && s.n == 0) return "zero";
    if (s.n == 0) return "signal";
    if (s.m == 0) return "lo";
    return (s.m > 0) == (s.n > 0) ? "difference" : "sum";
}

TableFormat TableFormatOf(const std::string& fileName) {
    auto ends = [&](std::string_view e) {
        return fileName.size() > e.size() &&
               std::equal(e.rbegin(), e.rend(), fileName.rbegin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (ends(".csv")) return TableFormat::Csv;
    if (ends(".json")) return TableFormat::Json;
    return TableFormat::Text;
}

std::string FormatSpurTable(TableFormat format) {
    switch (format) {
    case TableFormat::Csv:
        return Csv();
    case TableFormat::Json:
        return Json();
    default:
        return Text();
    }
}

} // namespace app

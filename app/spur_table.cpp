#include "app/spur_table.h"

#include "app/spur_draw.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

namespace app {

SpurTableRecord SpurTable;

namespace {

using Ext = long double;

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

const char* const kColumns[] = {
    "m",         "n",          "order",     "slope",      "kind",     "input_start", "output_start",
    "input_end", "output_end", "in_window", "input_from", "input_to", "output_from", "output_to"};
constexpr std::size_t kAllColumns = std::size(kColumns);
constexpr std::size_t kLineColumns = 9;
constexpr std::size_t kKindColumn = 4;

// The cells of one row, kept from row to row so that their room is reused: M, N, order, slope,
// kind, the end points; with a filter window whether the line enters it and its span inside.
struct Cells {
    std::string cell[kAllColumns];
    std::size_t count = 0;

    void Put(std::string_view text) { cell[count++].assign(text); }
    void Put(long v) {
        char buf[24];
        Put(std::string_view(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
    }
    // The shortest text that reads back as the same 4-byte real.
    void Put(float v) {
        char buf[32];
        Put(std::string_view(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
    }

    void Fill(const Row& r, bool window, std::string_view yes, std::string_view no) {
        const SpurSegment& s = *r.s;
        count = 0;
        Put(long(s.m));
        Put(long(s.n));
        Put(long(Order(s)));
        Put(long(SlopeSign(s)));
        Put(std::string_view(ProductKind(s)));
        for (float v : {s.xStart, s.yStart, s.xEnd, s.yEnd})
            Put(v);
        if (!window) return;
        Put(r.span ? yes : no);
        if (!r.span) {
            for (int i = 0; i < 4; ++i)
                Put(std::string_view());
            return;
        }
        for (float v : {r.span->inputFrom, r.span->inputTo, r.span->outputFrom, r.span->outputTo})
            Put(v);
    }
};

// Text handed on in pieces of some size, so that a large table is never held whole.
class Out {
  public:
    explicit Out(const TableSink& sink) : sink_(sink) {}
    ~Out() { Flush(); }
    Out& operator<<(std::string_view text) {
        buf_ += text;
        if (buf_.size() >= kPiece) Flush();
        return *this;
    }
    Out& operator<<(float v) {
        char b[32];
        return *this << std::string_view(b, std::size_t(std::to_chars(b, b + sizeof b, v).ptr - b));
    }
    Out& operator<<(long v) {
        char b[24];
        return *this << std::string_view(b, std::size_t(std::to_chars(b, b + sizeof b, v).ptr - b));
    }
    void Flush() {
        if (!buf_.empty()) sink_(buf_);
        buf_.clear();
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    const TableSink& sink_;
    std::string buf_;
};

void Csv(Out& out) {
    const bool window = HasFilterWindow();
    const std::size_t columns = window ? kAllColumns : kLineColumns;
    for (std::size_t i = 0; i < columns; ++i)
        out << (i ? "," : "") << kColumns[i];
    out << "\n";
    Cells c;
    for (const Row& r : Rows()) {
        c.Fill(r, window, "1", "0");
        for (std::size_t i = 0; i < c.count; ++i)
            out << (i ? "," : "") << c.cell[i];
        out << "\n";
    }
}

void JsonRange(Out& out, const char* a, float low, const char* b, float high) {
    out << "{\"" << a << "\": " << low << ", \"" << b << "\": " << high << "}";
}

void JsonBoundaries(Out& out, const std::optional<FilterBoundaries>& b) {
    if (b)
        JsonRange(out, "lower", b->lower, "upper", b->upper);
    else
        out << "null";
}

void Json(Out& out) {
    const auto& t = SpurTable;
    const bool window = HasFilterWindow();
    out << "{\n  \"max_order\": " << long(t.maxOrder) << ",\n  \"lo\": " << t.window.lo
        << ",\n  \"input\": ";
    JsonRange(out, "min", t.window.minInput, "max", t.window.maxInput);
    out << ",\n  \"output\": ";
    JsonRange(out, "min", t.window.minOutput, "max", t.window.maxOutput);
    out << ",\n  \"filter\": ";
    if (window) {
        out << "{\"input\": ";
        JsonBoundaries(out, t.input);
        out << ", \"output\": ";
        JsonBoundaries(out, t.output);
        out << "}";
    } else {
        out << "null";
    }
    out << ",\n  \"lines\": [";
    bool first = true;
    for (const Row& r : Rows()) {
        const SpurSegment& s = *r.s;
        out << (first ? "\n" : ",\n") << "    {\"m\": " << long(s.m) << ", \"n\": " << long(s.n)
            << ", \"order\": " << long(Order(s)) << ", \"slope\": " << long(SlopeSign(s))
            << ", \"kind\": \"" << ProductKind(s) << "\", \"start\": [" << s.xStart << ", "
            << s.yStart << "], \"end\": [" << s.xEnd << ", " << s.yEnd << "]";
        first = false;
        if (window && r.span)
            out << ", \"in_window\": true, \"window_input\": [" << r.span->inputFrom << ", "
                << r.span->inputTo << "], \"window_output\": [" << r.span->outputFrom << ", "
                << r.span->outputTo << "]";
        else if (window)
            out << ", \"in_window\": false";
        out << "}";
    }
    out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

void Text(Out& out) {
    const auto& t = SpurTable;
    const bool window = HasFilterWindow();
    auto rows = Rows();
    out << "Product lines of order up to " << long(t.maxOrder) << ", L.O. " << t.window.lo
        << ", input " << t.window.minInput << " to " << t.window.maxInput << ", output "
        << t.window.minOutput << " to " << t.window.maxOutput << ": " << long(rows.size())
        << " lines\n";
    if (window) {
        const Interval in = Between(t.input, t.window.minInput, t.window.maxInput);
        const Interval o = Between(t.output, t.window.minOutput, t.window.maxOutput);
        const auto inside = std::count_if(rows.begin(), rows.end(), [](auto& r) { return r.span; });
        out << "Filter window: input " << float(in.low) << " to " << float(in.high) << ", output "
            << float(o.low) << " to " << float(o.high) << ": " << long(inside)
            << " lines inside, marked *\n";
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (bool(a.span) != bool(b.span)) return bool(a.span);
            return a.span && Order(*a.s) < Order(*b.s);
        });
    }
    out << "\n";
    const std::size_t columns = window ? kAllColumns : kLineColumns;
    std::size_t width[kAllColumns] = {};
    for (std::size_t i = 0; i < columns; ++i)
        width[i] = std::strlen(kColumns[i]);
    Cells c;
    for (const Row& r : rows) {
        c.Fill(r, window, "*", "");
        for (std::size_t i = 0; i < c.count; ++i)
            width[i] = std::max(width[i], c.cell[i].size());
    }
    std::string line;
    auto put = [&](auto cell, std::size_t count) {
        line.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view text = cell(i);
            const std::size_t pad = width[i] - text.size();
            if (i) line.append(2, ' ');
            if (i != kKindColumn) line.append(pad, ' ');
            line.append(text);
            if (i == kKindColumn) line.append(pad, ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << "\n";
    };
    put([](std::size_t i) { return std::string_view(kColumns[i]); }, columns);
    for (const Row& r : rows) {
        c.Fill(r, window, "*", "");
        put([&c](std::size_t i) { return std::string_view(c.cell[i]); }, c.count);
    }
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

void WriteSpurTable(TableFormat format, const TableSink& sink) {
    Out out(sink);
    switch (format) {
    case TableFormat::Csv:
        Csv(out);
        break;
    case TableFormat::Json:
        Json(out);
        break;
    default:
        Text(out);
        break;
    }
}

std::string FormatSpurTable(TableFormat format) {
    std::string text;
    WriteSpurTable(format, [&text](std::string_view piece) { text += piece; });
    return text;
}

} // namespace app

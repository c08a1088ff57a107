/*
 * Turns a Plan or an L.O. ranking into CSV, JSON or aligned text and feeds it to a caller's sink
 * in pieces. WritePlanTable and WriteLoRanking each hold an Out on the stack, choose a writer by
 * format and rely on Out's destructor to send the last piece. CSV and JSON stream the plan's rows
 * in one pass; text runs a measuring pass first, so that Aligned knows the column widths, and then
 * prints from further passes. CSV and text share the Cells buffer, whose cell order must match
 * kColumns. ForEachOffender stands apart, handing one line per counting product to its callback.
 */
#include "planner/plan_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <iterator>

namespace planner {

namespace {

// Text handed on in pieces of some size, so that a large table is never held whole.
class Out {
  public:
    explicit Out(const TableSink& sink) : sink_(sink) {}
    // Sends what is still below the piece size; without it the end of every table, and the whole
    // of a small one, would be lost.
    ~Out() { Flush(); }
    // The size is tested after the append, so a piece can run past kPiece and no text is ever
    // split across two pieces.
    Out& operator<<(std::string_view text) {
        buf_ += text;
        if (buf_.size() >= kPiece) Flush();
        return *this;
    }
    Out& operator<<(double v) { return *this << std::string_view(ShortestText(v)); }
    // 24 characters hold any int64_t, whose longest text has 20 with the sign. A size_t has to be
    // cast to int64_t by the caller, as the overloads would be ambiguous for it.
    Out& operator<<(int64_t v) {
        char b[24];
        return *this << std::string_view(b, std::size_t(std::to_chars(b, b + sizeof b, v).ptr - b));
    }
    Out& operator<<(int32_t v) { return *this << int64_t(v); }
    // The buffer is cleared as soon as the sink returns, so the sink must use or copy the piece
    // during the call. Empty pieces are not sent.
    void Flush() {
        if (!buf_.empty()) sink_(buf_);
        buf_.clear();
    }

  private:
    static constexpr std::size_t kPiece = 64 * 1024;
    // A reference, not a copy: the sink must outlive this object, including the flush in the
    // destructor.
    const TableSink& sink_;
    std::string buf_;
};

std::string ProductText(Product p) {
    return std::to_string(p.m) + "," + std::to_string(p.n);
}

// The order is that in which Cells::Fill puts its values; a column added here needs a Put at the
// same place there, and the column constants below adjusted.
const char* const kColumns[] = {
    "m",          "n",           "order",        "slope",     "kind",       "name",
    "level_dbc",  "input_start", "output_start", "input_end", "output_end", "in_window",
    "input_from", "input_to",    "output_from",  "output_to"};
constexpr std::size_t kAllColumns = std::size(kColumns);
// The columns up to output_end, used when the plan has no filter window; in_window and the four
// span columns follow them.
constexpr std::size_t kLineColumns = 11;
constexpr std::size_t kKindColumn = 4, kNameColumn = 5;

// The cells of one row, kept from row to row so that their room is reused.
struct Cells {
    // Sized for the widest row. Put does not check the bound, so a Fill must start from count 0
    // and put at most kAllColumns cells.
    std::string cell[kAllColumns];
    std::size_t count = 0;

    void Put(std::string_view text) { cell[count++].assign(text); }
    void Put(int64_t v) {
        char buf[24];
        Put(std::string_view(buf, std::size_t(std::to_chars(buf, buf + sizeof buf, v).ptr - buf)));
    }
    void Put(double v) { Put(std::string_view(ShortestText(v))); }
    void PutSpan(const Span& s) {
        for (double v : {s.inputFrom, s.inputTo, s.outputFrom, s.outputTo})
            Put(v);
    }

    // Puts 11 cells without a window and 16 with one, matching the header's column count in both
    // cases. The yes and no texts differ by format: "1" and "0" in CSV, "*" and blank in text.
    void Fill(const ProductRow& r, bool window, std::string_view yes, std::string_view no) {
        count = 0;
        Put(int64_t(r.p.m));
        Put(int64_t(r.p.n));
        Put(int64_t(r.order));
        Put(int64_t(r.slope));
        Put(std::string_view(KindText(r.kind)));
        Put(std::string_view(NameText(r.name)));
        // An unknown level still takes up its cell, left empty, so that the cells after it stay
        // under their headings.
        if (r.levelDbc)
            Put(*r.levelDbc);
        else
            Put(std::string_view());
        for (double v : {r.start.input, r.start.output, r.end.input, r.end.output})
            Put(v);
        if (!window) return;
        Put(r.inWindow ? yes : no);
        if (r.inWindow) {
            PutSpan(*r.inWindow);
        } else {
            // Four blanks stand in for the span, keeping rows outside the window as long as those
            // inside.
            for (int i = 0; i < 4; ++i)
                Put(std::string_view());
        }
    }

    // A clean band as a row of the same table: 12 cells, blank but for "clean" in the kind column,
    // then the 4 span cells under input_from to output_to. It always fills all 16 columns, so it
    // belongs only in a table written with a filter window.
    void Fill(const CleanBand& b) {
        count = 0;
        for (std::size_t i = 0; i < kAllColumns - 4; ++i)
            Put(std::string_view(i == kKindColumn ? KindText(Kind::Clean) : ""));
        PutSpan(b.span);
    }
};

// No cell is quoted here: m and n have columns of their own, and neither the numbers nor the kind
// and name texts contain a comma.
void Csv(const Plan& plan, Out& out) {
    const bool window = plan.HasFilterWindow();
    const std::size_t columns = window ? kAllColumns : kLineColumns;
    for (std::size_t i = 0; i < columns; ++i)
        out << (i ? "," : "") << kColumns[i];
    out << "\n";
    Cells c;
    auto row = [&] {
        for (std::size_t i = 0; i < c.count; ++i)
            out << (i ? "," : "") << c.cell[i];
        out << "\n";
    };
    plan.ForEachRow([&](const ProductRow& r) {
        c.Fill(r, window, "1", "0");
        row();
    });
    // The clean bands follow the product rows, in input order, and are told apart by their kind
    // column.
    if (window)
        for (const CleanBand& b : plan.CleanBands()) {
            c.Fill(b);
            row();
        }
}

void JsonPair(Out& out, double a, double b) {
    out << "[" << a << ", " << b << "]";
}

// The keys go out unescaped, so they must be plain text without quotes or backslashes.
void JsonRange(Out& out, const char* a, double low, const char* b, double high) {
    out << "{\"" << a << "\": " << low << ", \"" << b << "\": " << high << "}";
}

// Writes the boundaries as entered, so upper can be the smaller number; the text table prints the
// ordered FilterWindow instead.
void JsonBoundaries(Out& out, const std::optional<Boundaries>& b) {
    if (b)
        JsonRange(out, "lower", b->lower.Value(), "upper", b->upper.Value());
    else
        out << "null";
}

void JsonProduct(Out& out, const std::optional<Product>& p) {
    if (p)
        out << "[" << p->m << ", " << p->n << "]";
    else
        out << "null";
}

void Json(const Plan& plan, Out& out) {
    const PlanWindow& w = plan.Request().window;
    const bool window = plan.HasFilterWindow();
    out << "{\n  \"max_order\": " << w.maxOrder << ",\n  \"lo\": " << w.lo.Value()
        << ",\n  \"input\": ";
    JsonRange(out, "min", w.minInput.Value(), "max", w.maxInput.Value());
    out << ",\n  \"output\": ";
    JsonRange(out, "min", w.minOutput.Value(), "max", w.maxOutput.Value());
    out << ",\n  \"filter\": ";
    // With a filter window either side can still be null, where no boundaries were entered for it.
    if (window) {
        out << "{\"input\": ";
        JsonBoundaries(out, w.inputFilter);
        out << ", \"output\": ";
        JsonBoundaries(out, w.outputFilter);
        out << "}";
    } else {
        out << "null";
    }
    out << ",\n  \"wanted\": ";
    JsonProduct(out, plan.Wanted().product);
    out << ",\n  \"lines\": [";
    // Tells whether a comma is due before the next element, and afterwards whether the array
    // stayed empty, in which case it closes on the same line as "[]".
    bool first = true;
    plan.ForEachRow([&](const ProductRow& r) {
        out << (first ? "\n" : ",\n") << "    {\"m\": " << r.p.m << ", \"n\": " << r.p.n
            << ", \"order\": " << r.order << ", \"slope\": " << r.slope << ", \"kind\": \""
            << KindText(r.kind) << "\", \"name\": ";
        first = false;
        if (r.name == Name::None)
            out << "null";
        else
            out << "\"" << NameText(r.name) << "\"";
        out << ", \"level_dbc\": ";
        if (r.levelDbc)
            out << *r.levelDbc;
        else
            out << "null";
        out << ", \"start\": ";
        JsonPair(out, r.start.input, r.start.output);
        out << ", \"end\": ";
        JsonPair(out, r.end.input, r.end.output);
        // Three cases: inside gives true with both ranges, outside gives false alone, and without
        // a filter window the key is left out altogether.
        if (window && r.inWindow) {
            out << ", \"in_window\": true, \"window_input\": ";
            JsonPair(out, r.inWindow->inputFrom, r.inWindow->inputTo);
            out << ", \"window_output\": ";
            JsonPair(out, r.inWindow->outputFrom, r.inWindow->outputTo);
        } else if (window) {
            out << ", \"in_window\": false";
        }
        out << "}";
    });
    out << (first ? "]" : "\n  ]") << ",\n  \"clean\": [";
    first = true;
    if (window)
        for (const CleanBand& b : plan.CleanBands()) {
            out << (first ? "\n" : ",\n") << "    {\"input\": ";
            JsonPair(out, b.span.inputFrom, b.span.inputTo);
            out << ", \"output\": ";
            JsonPair(out, b.span.outputFrom, b.span.outputTo);
            out << ", \"width\": " << b.width << "}";
            first = false;
        }
    out << (first ? "]\n}\n" : "\n  ]\n}\n");
}

// Aligned columns: numbers to the right, words to the left, trailing blanks dropped.
class Aligned {
  public:
    Aligned(std::size_t columns, const std::vector<std::size_t>& leftAligned)
        : width_(columns, 0), left_(columns, false) {
        for (std::size_t i : leftAligned)
            left_[i] = true;
    }
    // Widens the columns to fit these cells. Everything passed to Line must have been measured
    // first, headings included.
    void Measure(const std::string* cells, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            width_[i] = std::max(width_[i], cells[i].size());
    }
    void Measure(const char* const* cells, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i)
            width_[i] = std::max(width_[i], std::strlen(cells[i]));
    }
    // Takes std::string cells as well as the const char* headings, since both convert to
    // string_view.
    template <class Cell> void Line(Out& out, const Cell* cells, std::size_t count) {
        line_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view text = cells[i];
            // Unsigned subtraction: a cell wider than its measured column would wrap to a huge pad
            // instead of a negative one.
            const std::size_t pad = width_[i] - text.size();
            if (i) line_.append(2, ' ');
            // In a column 5 wide, "5.25" becomes " 5.25" when right-aligned and "5.25 " when
            // left-aligned.
            if (!left_[i]) line_.append(pad, ' ');
            line_.append(text);
            if (left_[i]) line_.append(pad, ' ');
        }
        // On a line of blanks only, find_last_not_of gives npos and npos + 1 is 0, so the whole
        // line is erased.
        line_.erase(line_.find_last_not_of(' ') + 1);
        out << line_ << "\n";
    }

  private:
    std::vector<std::size_t> width_;
    std::vector<bool> left_;
    std::string line_;
};

// Nothing is printed until all rows and bands are measured and counted, because the heading lines
// state the totals and each line needs the final widths. The rows are generated again for printing
// rather than kept; only the clean bands are held.
void Text(const Plan& plan, Out& out) {
    const PlanWindow& w = plan.Request().window;
    const bool window = plan.HasFilterWindow();
    const std::size_t columns = window ? kAllColumns : kLineColumns;
    Aligned table(columns, {kKindColumn, kNameColumn});
    table.Measure(kColumns, columns);
    Cells c;
    int64_t rows = 0, inside = 0;
    // The named products, to say which of them have no row.
    const WantedChoice& wanted = plan.Wanted();
    const std::vector<std::pair<Product, Name>> named = plan.NamedProducts();
    // One flag per entry of named, set once the chart yields a row for that product.
    std::vector<bool> listed(named.size(), false);
    plan.ForEachRow([&](const ProductRow& r) {
        // The marks must be the same as in the printing passes below, or the measured widths would
        // not fit.
        c.Fill(r, window, "*", "");
        table.Measure(c.cell, c.count);
        ++rows;
        inside += r.inWindow ? 1 : 0;
        if (r.name != Name::None)
            for (std::size_t i = 0; i < named.size(); ++i)
                listed[i] = listed[i] || named[i].first == r.p;
    });
    std::vector<CleanBand> bands;
    if (window) bands = plan.CleanBands();
    // Widest first; the stable sort leaves bands of equal width in input order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const CleanBand& a, const CleanBand& b) { return a.width > b.width; });
    for (const CleanBand& b : bands) {
        c.Fill(b);
        table.Measure(c.cell, c.count);
    }
    out << "Product lines of order up to " << w.maxOrder << ", L.O. " << w.lo.Value() << ", input "
        << w.minInput.Value() << " to " << w.maxInput.Value() << ", output " << w.minOutput.Value()
        << " to " << w.maxOutput.Value() << ": " << rows << (rows == 1 ? " line\n" : " lines\n");
    if (window) {
        const Span f = plan.FilterWindow();
        out << "Filter window: input " << f.inputFrom << " to " << f.inputTo << ", output "
            << f.outputFrom << " to " << f.outputTo << ": " << inside
            << (inside == 1 ? " line inside, marked *\n" : " lines inside, marked *\n");
    }
    if (wanted.product) {
        out << "Wanted product " << ProductText(*wanted.product);
        if (window)
            out << ": " << int64_t(bands.size()) << " clean band" << (bands.size() == 1 ? "" : "s")
                << (bands.size() > 1 ? ", widest first" : "");
        out << "\n";
    } else {
        std::string note = wanted.note;
        // The note starts in lower case for use within a sentence, and here it opens a line. The
        // cast is needed because toupper is undefined for negative char values.
        if (!note.empty()) note[0] = char(std::toupper(static_cast<unsigned char>(note[0])));
        out << note << "\n";
    }
    std::string missing;
    for (std::size_t i = 0; i < named.size(); ++i)
        if (!listed[i])
            missing += std::string(missing.empty() ? "" : ", ") + NameText(named[i].second) + " " +
                       ProductText(named[i].first);
    if (!missing.empty())
        out << "Named products without a row (off the chart or above the order): " << missing
            << "\n";
    out << "\n";
    table.Line(out, kColumns, columns);
    // Clean bands come first, then the rows inside the window by order, then the remaining rows in
    // drawing order.
    for (const CleanBand& b : bands) {
        c.Fill(b);
        table.Line(out, c.cell, c.count);
    }
    if (window)
        plan.ForEachRowInWindowByOrder([&](const ProductRow& r) {
            c.Fill(r, window, "*", "");
            table.Line(out, c.cell, c.count);
        });
    plan.ForEachRow([&](const ProductRow& r) {
        // Rows inside the window were printed by the pass above, so each row appears once. Without
        // a window nothing is skipped.
        if (window && r.inWindow) return;
        c.Fill(r, window, "*", "");
        table.Line(out, c.cell, c.count);
    });
}

// ---- the L.O. ranking

const char* const kRankColumns[] = {"lo",        "wanted",        "in_window",
                                    "worst_dbc", "worst_product", "widest_clean"};
constexpr std::size_t kRankCount = std::size(kRankColumns);

// Fills one ranking row in the order of kRankColumns; the array reference makes the compiler check
// the size. Without a wanted product the count and clean width stay blank.
void RankCells(const LoRank& r, std::string (&cell)[kRankCount]) {
    cell[0] = ShortestText(r.lo);
    cell[1] = r.wanted ? ProductText(*r.wanted) : "";
    cell[2] = r.wanted ? std::to_string(r.inWindow) : "";
    cell[3] = r.worstDbc ? ShortestText(*r.worstDbc) : "";
    cell[4] = r.worstProduct ? ProductText(*r.worstProduct) : "";
    cell[5] = r.wanted ? ShortestText(r.widestClean) : "";
}

// A product such as -1,1 holds a comma and must be quoted to remain one cell. Quotes inside the
// text are not handled, and ranking cells contain none.
std::string CsvCell(const std::string& s) {
    return s.find(',') == std::string::npos ? s : "\"" + s + "\"";
}

} // namespace

// Chooses by file extension in any case: "PLAN.CSV" gives Csv, and anything unrecognised gives
// Text.
TableFormat TableFormatOf(const std::string& fileName) {
    auto ends = [&](std::string_view e) {
        // Compares backwards from the end of the name. Only the file name is lowered, so e must be
        // given in lower case. The strict size test means a name that is just ".csv" counts as
        // text.
        return fileName.size() > e.size() &&
               std::equal(e.rbegin(), e.rend(), fileName.rbegin(), [](char a, char b) {
                   return a == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (ends(".csv")) return TableFormat::Csv;
    if (ends(".json")) return TableFormat::Json;
    return TableFormat::Text;
}

// Out is destroyed on return, so the sink has received the complete table by then.
void WritePlanTable(const Plan& plan, TableFormat format, const TableSink& sink) {
    Out out(sink);
    switch (format) {
    case TableFormat::Csv:
        Csv(plan, out);
        break;
    case TableFormat::Json:
        Json(plan, out);
        break;
    default:
        Text(plan, out);
        break;
    }
}

std::string FormatPlanTable(const Plan& plan, TableFormat format) {
    std::string text;
    WritePlanTable(plan, format, [&text](std::string_view piece) { text += piece; });
    return text;
}

// The ranks are written in the order given, without sorting, so the caller must pass them best
// first for the text heading to hold.
void WriteLoRanking(const std::vector<LoRank>& ranks, TableFormat format, const TableSink& sink) {
    Out out(sink);
    std::string cell[kRankCount];
    if (format == TableFormat::Csv) {
        for (std::size_t i = 0; i < kRankCount; ++i)
            out << (i ? "," : "") << kRankColumns[i];
        out << "\n";
        for (const LoRank& r : ranks) {
            RankCells(r, cell);
            for (std::size_t i = 0; i < kRankCount; ++i)
                out << (i ? "," : "") << CsvCell(cell[i]);
            out << "\n";
        }
        return;
    }
    if (format == TableFormat::Json) {
        out << "{\n  \"lo_search\": [";
        bool first = true;
        for (const LoRank& r : ranks) {
            out << (first ? "\n" : ",\n") << "    {\"lo\": " << r.lo << ", \"wanted\": ";
            first = false;
            JsonProduct(out, r.wanted);
            // An L.O. with no wanted product has no plan: null, as the CSV leaves it empty (a 0
            // would read as a clean plan).
            auto orNull = [&out](bool known, const auto& value) {
                if (known)
                    out << value;
                else
                    out << "null";
            };
            out << ", \"in_window\": ";
            orNull(bool(r.wanted), r.inWindow);
            out << ", \"worst_dbc\": ";
            // value_or(0) only supplies something to pass when the level is unknown; orNull then
            // writes null and the 0 never appears.
            orNull(bool(r.worstDbc), r.worstDbc.value_or(0));
            out << ", \"worst_product\": ";
            JsonProduct(out, r.worstProduct);
            out << ", \"widest_clean\": ";
            orNull(bool(r.wanted), r.widestClean);
            out << "}";
        }
        out << (first ? "]\n}\n" : "\n  ]\n}\n");
        return;
    }
    // Columns 1 and 4 hold product pairs, which are aligned left as words; the others are numbers.
    Aligned table(kRankCount, {1, 4});
    table.Measure(kRankColumns, kRankCount);
    for (const LoRank& r : ranks) {
        RankCells(r, cell);
        table.Measure(cell, kRankCount);
    }
    out << "L.O. search: " << int64_t(ranks.size()) << " values, best first (fewest unwanted "
        << "products in the filter window, then the weakest worst one, then the widest clean "
           "band)\n\n";
    table.Line(out, kRankColumns, kRankCount);
    for (const LoRank& r : ranks) {
        RankCells(r, cell);
        table.Line(out, cell, kRankCount);
    }
}

std::string FormatLoRanking(const std::vector<LoRank>& ranks, TableFormat format) {
    std::string text;
    WriteLoRanking(ranks, format, [&text](std::string_view piece) { text += piece; });
    return text;
}

// Calls line once for each counting product, by order, and returns how many there were; 0 means no
// offender.
int64_t ForEachOffender(const Plan& plan, const std::function<void(const std::string&)>& line) {
    int64_t count = 0;
    plan.ForEachRowInWindowByOrder([&](const ProductRow& r) {
        if (!r.counts) return;
        ++count;
        // Dereferenced without a test because this visit yields only rows inside the filter
        // window, which have their span set.
        const Span& s = *r.inWindow;
        // The classic spurs by their names too: "1,0 feed-through at -24 dBc".
        const std::string name = r.name == Name::None ? "" : std::string(NameText(r.name)) + " ";
        line(ProductText(r.p) + " " + name +
             (r.levelDbc ? "at " + ShortestText(*r.levelDbc) + " dBc" : "level not known") +
             ": input " + ShortestText(s.inputFrom) + " to " + ShortestText(s.inputTo) +
             ", output " + ShortestText(s.outputFrom) + " to " + ShortestText(s.outputTo));
    });
    return count;
}

} // namespace planner

/*
 * Checks the table of product lines kept beside a chart: which lines enter the filter window, how
 * each product is classed, and how the rows are written out. Tabulate fills the shared SpurTable
 * as a chart run would, and the functions under test then work from it, so a test that reads rows
 * or formats the table has to call Tabulate first. Window marks are compared with a separate
 * calculation in windowcheck, and the written tables are parsed back and compared with the rows.
 */
#include "app/spur_table.h"
#include "window_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using app::SpurSegment;
using app::SpurTable;
using app::SpurWindow;

namespace {

using Ext = long double;

// The widened rectangle of the chart 2..18 by 0.5..6 with L.O. 20.
const SpurWindow kTypical{2 * 0.99999f, 18 * 1.00001f, 0.5f * 0.99999f, 6 * 1.00001f, 20};

// The table of a chart as the spur phase leaves it.
void Tabulate(const SpurWindow& w, int16_t order, std::optional<app::FilterBoundaries> input,
              std::optional<app::FilterBoundaries> output) {
    // The table outlives a test, so it is emptied before the new window and segments go in. A
    // filter that is not given is never noted, which leaves that axis without boundaries.
    app::ResetSpurTable();
    app::StartSpurTable();
    app::NoteSpurWindow(w, order);
    // The true asks for the fast candidate search; segments arrive one by one, so the rows stand
    // in drawing order.
    app::ForEachSpurSegment(w, order, true, app::NoteSpurSegment);
    if (input) app::NoteInputBoundaries(input->upper, input->lower);
    if (output) app::NoteOutputBoundaries(output->upper, output->lower);
}

using windowcheck::Range;

// Without a filter the chart's own range is the limit on that axis. Boundaries may come in either
// order: upper 4.5 with lower 15.5 still gives 4.5 to 15.5.
Range Of(const std::optional<app::FilterBoundaries>& b, Ext chartLow, Ext chartHigh) {
    if (!b) return {chartLow, chartHigh};
    return {std::min<Ext>(b->lower, b->upper), std::max<Ext>(b->lower, b->upper)};
}

struct WindowCase {
    const char* name;
    std::optional<app::FilterBoundaries> input, output;
};

// The first number of each pair is the upper boundary. In the last case F_SIG, where output equals
// input, is inside from 5.7 to 5.9: the output filter sets the start and the input filter the end.
const WindowCase kWindows[] = {
    {"both filters", app::FilterBoundaries{15.5, 4.5}, app::FilterBoundaries{5.25, 1.25}},
    {"upper boundaries entered below the lower", app::FilterBoundaries{4.5, 15.5},
     app::FilterBoundaries{1.25, 5.25}},
    {"input filter only", app::FilterBoundaries{9.1, 8.7}, std::nullopt},
    {"output filter only", std::nullopt, app::FilterBoundaries{3.3, 3.2}},
    {"a small window that F_SIG crosses", app::FilterBoundaries{5.9, 5.5},
     app::FilterBoundaries{5.95, 5.7}},
};

} // namespace

TEST(SpurTable, WindowMarksAgreeWithTheProductFormula) {
    for (const auto& c : kWindows) {
        SCOPED_TRACE(c.name);
        Tabulate(kTypical, 12, c.input, c.output);
        ASSERT_TRUE(app::HasFilterWindow());
        const Range in = Of(c.input, kTypical.minInput, kTypical.maxInput);
        const Range out = Of(c.output, kTypical.minOutput, kTypical.maxOutput);
        int inside = 0, outside = 0;
        for (const auto& s : SpurTable.rows) {
            SCOPED_TRACE(testing::Message() << "M " << s.m << " N " << s.n);
            const auto v =
                windowcheck::ReachesWindow(s.m, s.n, s.xStart, s.xEnd, in, out, kTypical.lo);
            const auto span = app::SpanInFilterWindow(s);
            // A line that passes within 1e-4 of deciding the other way is not compared, since
            // rounding of the stored reals could tip it.
            if (v.margin > 1e-4L) {
                EXPECT_EQ(span.has_value(), v.inside);
                v.inside ? ++inside : ++outside;
            }
            // The span checks below also run for the close cases skipped above, whenever a span is
            // returned.
            if (!span) continue;
            // The span lies in the window and on the line.
            EXPECT_LE(span->inputFrom, span->inputTo);
            EXPECT_LE(span->outputFrom, span->outputTo);
            EXPECT_GE(span->inputFrom, float(in.low));
            EXPECT_LE(span->inputTo, float(in.high));
            EXPECT_GE(span->outputFrom, float(out.low));
            EXPECT_LE(span->outputTo, float(out.high));
            // A line with negative M falls, so its highest output belongs to inputFrom. For M -4,
            // N -1 the output is 4 at input 4 and 2 at input 4.5; hence the smaller and larger of
            // the two are compared, not first and second.
            const Ext y1 = Ext(s.m) * span->inputFrom - Ext(s.n) * kTypical.lo;
            const Ext y2 = Ext(s.m) * span->inputTo - Ext(s.n) * kTypical.lo;
            EXPECT_NEAR(double(std::min(y1, y2)), span->outputFrom, 1e-3);
            EXPECT_NEAR(double(std::max(y1, y2)), span->outputTo, 1e-3);
        }
        // Both counts must be above zero, or the loop could pass without having tested one of the
        // two outcomes.
        EXPECT_GT(inside, 0) << "every window here is entered by some line";
        EXPECT_GT(outside, 0) << "and missed by others";
    }
}

TEST(SpurTable, WindowThatNoLineEntersAndNoWindow) {
    // F_SIG leaves the chart at the top when the input reaches 6, well short of the window's 16 to
    // 17.
    Tabulate(kTypical, 1, app::FilterBoundaries{17, 16}, std::nullopt);
    ASSERT_EQ(SpurTable.rows.size(), 1u) << "order 1 draws F_SIG alone, 2 to 6";
    EXPECT_FALSE(app::SpanInFilterWindow(SpurTable.rows[0]));
    Tabulate(kTypical, 5, std::nullopt, std::nullopt);
    EXPECT_FALSE(app::HasFilterWindow());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
    // first row is -4 x input + 20, which gives 0.499995 at about 4.875 and 6.00006 at 3.499985.
    EXPECT_EQ(app::FormatSpurTable(app::TableFormat::Csv)
                  .rfind("m,n,order,slope,kind,input_start,output_start,input_end,output_end\n"
                         "-4,-1,5,-1,difference,4.8750014,0.499995,3.499985,6.00006\n",
                         0),
              0u)
        << "no window columns without boundaries";
}

TEST(SpurTable, SlopeAndKindOfEachProduct) {
    struct Case {
        int16_t m, n;
        int slope;
        const char* kind;
    };
    // The output is M x input - N x L.O., so opposite signs of M and N add the two frequencies and
    // equal signs subtract them. The slope follows the sign of M.
    const Case cases[] = {
        {1, -1, 1, "sum"},       {-2, 3, -1, "sum"},
        {1, 1, 1, "difference"}, {-1, -1, -1, "difference"},
        {3, 0, 1, "signal"},     {-2, 0, -1, "signal"},
        {0, 2, 0, "lo"},         {0, 0, 0, "zero"},
    };
    for (const auto& c : cases) {
        // Every case gets the same rising end points, so an expected slope of -1 can come only
        // from M.
        const SpurSegment s{c.m, c.n, 0, 0, 1, 1, app::AtRightExit};
        EXPECT_EQ(app::SlopeSign(s), c.slope) << c.m << "," << c.n;
        EXPECT_STREQ(app::ProductKind(s), c.kind) << c.m << "," << c.n;
    }
}

TEST(SpurTable, CsvCarriesTheExactRealsOfEveryLineInDrawingOrder) {
    Tabulate(kTypical, 40, app::FilterBoundaries{15.5, 4.5}, app::FilterBoundaries{5.25, 1.25});
    std::istringstream csv(app::FormatSpurTable(app::TableFormat::Csv));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line, "m,n,order,slope,kind,input_start,output_start,input_end,output_end,"
                    "in_window,input_from,input_to,output_from,output_to");
    std::size_t row = 0;
    while (std::getline(csv, line)) {
        ASSERT_LT(row, SpurTable.rows.size());
        const SpurSegment& s = SpurTable.rows[row++];
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string cell; std::getline(ss, cell, ',');)
            f.push_back(cell);
        // getline yields no cell after a final comma. A row outside the window ends in four empty
        // cells, of which the loop finds three, so the last is added here.
        if (line.back() == ',') f.push_back("");
        ASSERT_EQ(f.size(), 14u) << line;
        EXPECT_EQ(std::atoi(f[0].c_str()), s.m);
        EXPECT_EQ(std::atoi(f[1].c_str()), s.n);
        EXPECT_EQ(std::atoi(f[2].c_str()), std::abs(s.m) + std::abs(s.n));
        const float ends[4] = {s.xStart, s.yStart, s.xEnd, s.yEnd};
        for (int i = 0; i < 4; ++i) {
            const float read = std::strtof(f[5 + i].c_str(), nullptr);
            // Comparing the bytes demands enough digits in the text to read back the identical
            // real, and also tells -0 from 0.
            EXPECT_EQ(std::memcmp(&read, &ends[i], sizeof read), 0) << line;
        }
        const auto span = app::SpanInFilterWindow(s);
        EXPECT_EQ(f[9], span ? "1" : "0");
        EXPECT_EQ(f[10].empty(), !span);
    }
    // Together with the bound check in the loop, this shows that the text has neither missing nor
    // surplus rows.
    EXPECT_EQ(row, SpurTable.rows.size());
    EXPECT_GT(row, 500u);
}

TEST(SpurTable, TextTableListsTheWindowFirstByOrderThenTheRestInDrawingOrder) {
    Tabulate(kTypical, 7, app::FilterBoundaries{15.5, 4.5}, app::FilterBoundaries{5.25, 1.25});
    std::istringstream text(app::FormatSpurTable(app::TableFormat::Text));
    std::string line;
    // The heading ends at the first blank line; the loop only skips it, and the next line holds
    // the column heads.
    while (std::getline(text, line) && !line.empty()) {
    }
    std::getline(text, line);
    EXPECT_EQ(line.substr(0, 16), " m   n  order  s") << "the column heads";
    std::vector<std::string> body;
    while (std::getline(text, line))
        body.push_back(line);
    ASSERT_EQ(body.size(), SpurTable.rows.size());
    std::vector<SpurSegment> inside, rest;
    for (const auto& s : SpurTable.rows)
        (app::SpanInFilterWindow(s) ? inside : rest).push_back(s);
    // The sort must be stable: products of equal order, such as 1,1 and 2,0, have to keep their
    // drawing order.
    std::stable_sort(inside.begin(), inside.end(), [](auto& a, auto& b) {
        return std::abs(a.m) + std::abs(a.n) < std::abs(b.m) + std::abs(b.n);
    });
    ASSERT_FALSE(inside.empty());
    ASSERT_FALSE(rest.empty());
    for (std::size_t i = 0; i < body.size(); ++i) {
        const bool in = i < inside.size();
        const SpurSegment& s = in ? inside[i] : rest[i - inside.size()];
        std::istringstream cells(body[i]);
        int m, n;
        cells >> m >> n;
        EXPECT_EQ(m, s.m) << body[i];
        EXPECT_EQ(n, s.n) << body[i];
        // An asterisk has to appear on the window's lines and on no others.
        EXPECT_EQ(body[i].find('*') != std::string::npos, in) << body[i];
    }
}

TEST(SpurTable, FormatByTheFileName) {
    EXPECT_EQ(app::TableFormatOf("t.csv"), app::TableFormat::Csv);
    // The ending counts in either case and behind a folder name.
    EXPECT_EQ(app::TableFormatOf("out/T.CSV"), app::TableFormat::Csv);
    EXPECT_EQ(app::TableFormatOf("t.json"), app::TableFormat::Json);
    EXPECT_EQ(app::TableFormatOf("-"), app::TableFormat::Text);
    EXPECT_EQ(app::TableFormatOf(".csv"), app::TableFormat::Text) << "a name, not an ending";
}

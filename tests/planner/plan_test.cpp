#include "planner/plan.h"
#include "planner/plan_table.h"
#include "support/csv.h"
#include "support/typical_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using planner::Decimal;
using planner::Name;
using planner::Plan;
using planner::PlanRequest;
using planner::Product;
using planner::ProductRow;

Decimal D(const char* text) {
    auto d = planner::ParseDecimal(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(Decimal{});
}

PlanRequest Typical(int order = 5, const char* lo = "20") {
    return testsupport::TypicalPlanRequest(order, lo);
}

// The example spur table of the repository's planner/examples (its numbers made up).
const char* kLevels = "# comment\n"
                      "m\\n,0,1,2,3,4,5\n"
                      "0,,-28,-35,-47,-50,-55\n"
                      "1,-24,0,-38,-30,-45,-48\n"
                      "2,-61,-60,-64,-62,-66,-70\n"
                      "3,-70,-68,-72,-65,-74,-76\n"
                      "4,-80,-78,-82,-80,-85,\n"
                      "5,-85,-84,-87,-86,,\n";

planner::LevelTable Levels(const char* at, const char* drive) {
    std::string error;
    auto t = planner::ParseLevels(kLevels, error);
    EXPECT_TRUE(t) << error;
    t->measuredAt = D(at);
    t->driveAt = D(drive);
    return *t;
}

std::map<std::pair<int, int>, ProductRow> RowsOf(const Plan& plan) {
    std::map<std::pair<int, int>, ProductRow> rows;
    plan.ForEachRow([&](const ProductRow& r) { rows[{r.p.m, r.p.n}] = r; });
    return rows;
}

} // namespace

TEST(Plan, TypicalChartNamesTheProductsAndScalesTheirLevels) {
    // Measured at -7.5 dBm, driven at -10 dBm: 2.5 dB less drive, so a product of signal order
    // |M| falls by (|M| - 1) x 2.5 dB against the wanted output.
    PlanRequest req = Typical();
    req.levels = Levels("-7.5", "-10");
    const Plan plan(req);
    ASSERT_TRUE(plan.Wanted().product);
    EXPECT_EQ(*plan.Wanted().product, (Product{-1, -1}));
    EXPECT_EQ(plan.Wanted().note,
              "wanted product -1,-1 (the order-2 product in the filter window)");
    struct Case {
        int m, n;
        Name name;
        double level; // worked by hand: the cell (|M|, |N|) + (|M| - 1) x -2.5
    };
    const Case cases[] = {
        {-1, -1, Name::Wanted, 0},      {-2, -2, Name::HalfIf, -64 - 2.5},
        {1, 0, Name::FeedThrough, -24}, {-2, -1, Name::None, -60 - 2.5},
        {2, 1, Name::None, -62.5},      {-3, -1, Name::None, -68 - 5},
        {3, 2, Name::None, -72 - 5},    {4, 1, Name::None, -78 - 7.5},
        {2, 0, Name::None, -61 - 2.5},  {3, 0, Name::None, -70 - 5},
    };
    const auto rows = RowsOf(plan);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.m << "," << c.n);
        const auto it = rows.find({c.m, c.n});
        ASSERT_NE(it, rows.end());
        EXPECT_EQ(it->second.name, c.name);
        ASSERT_TRUE(it->second.levelDbc);
        EXPECT_EQ(*it->second.levelDbc, c.level);
    }
    // The image of -1,-1 is 1,1 (F_SIG = F_LO + F_IF, 21.25 to 25.25): off this chart, so it has
    // no row, but its level is known.
    EXPECT_EQ(rows.count({1, 1}), 0u);
    EXPECT_EQ(plan.LevelOf({1, 1}), 0);
    EXPECT_EQ(plan.LevelOf({0, 1}), -28 + 2.5) << "the L.O. leak rises against the wanted output";
    EXPECT_EQ(plan.LevelOf({5, 4}), std::nullopt) << "an empty cell";
    EXPECT_EQ(plan.LevelOf({6, 0}), std::nullopt) << "outside the table";
    // Without --rf-level the cells stand as they are.
    req.levels->driveAt.reset();
    EXPECT_EQ(Plan(req).LevelOf({3, 2}), -72);
}

TEST(Plan, NamesFollowTheWantedProductAndAnAmbiguousChoiceAsksForIt) {
    // Input 2 to 26 and output up to 21: both -1,-1 (F_LO - F_SIG) and 1,1 (F_SIG - F_LO) cross
    // the chart, and the L.O. itself (0,-1) runs along it at 20.
    PlanRequest req = Typical(4);
    req.window.maxInput = D("26");
    req.window.maxOutput = D("21");
    req.window.inputFilter.reset();
    req.window.outputFilter.reset();
    req.window.chart = {2, 26, 0.5f, 21, 20};
    const Plan ambiguous(req);
    EXPECT_FALSE(ambiguous.Wanted().product);
    EXPECT_EQ(ambiguous.Wanted().note, "the order-2 products -1,-1 and 1,1 both enter the chart: "
                                       "choose the wanted product with --wanted=M,N");
    req.wanted = Product{-1, -1};
    const auto rows = RowsOf(Plan(req));
    const std::pair<std::pair<int, int>, Name> names[] = {
        {{-1, -1}, Name::Wanted}, {{1, 1}, Name::Image},       {{-2, -2}, Name::HalfIf},
        {{0, -1}, Name::LoLeak},  {{1, 0}, Name::FeedThrough}, {{2, 2}, Name::None},
        {{2, 1}, Name::None},
    };
    for (const auto& [p, name] : names) {
        SCOPED_TRACE(testing::Message() << p.first << "," << p.second);
        ASSERT_TRUE(rows.count(p));
        EXPECT_EQ(rows.at(p).name, name);
        EXPECT_EQ(planner::KindOf({p.first, p.second}), rows.at(p).kind);
    }
    EXPECT_STREQ(planner::NameText(Name::HalfIf), "half-IF");
    EXPECT_STREQ(planner::NameText(Name::LoLeak), "L.O. leak");
}

namespace {

// The product equation worked exactly, in quarter-MHz units (every entered value of the typical
// chart is a multiple of 0.25): the input span [a, b] (as fractions over |M|) where
// 1.25 <= M x - N LO <= 5.25 and 4.5 <= x <= 15.5; false when there is none.
struct Quarter {
    long long num, den;
};
bool WindowSpan(int m, int n, long long lo4, Quarter& a, Quarter& b) {
    const long long x0 = 18, x1 = 62, y0 = 5, y1 = 21; // 4.5, 15.5, 1.25, 5.25 in quarters
    if (m == 0) {
        const long long y = -n * lo4;
        a = {x0, 1};
        b = {x1, 1};
        return y0 <= y && y <= y1;
    }
    const long long am = std::abs(m);
    long long lo = m > 0 ? n * lo4 + y0 : -(n * lo4 + y1); // over |M|
    long long hi = m > 0 ? n * lo4 + y1 : -(n * lo4 + y0);
    lo = std::max(lo, x0 * am);
    hi = std::min(hi, x1 * am);
    a = {lo, am};
    b = {hi, am};
    return lo <= hi;
}

} // namespace

TEST(Plan, LoSearchRanksByTheCountsOfTheProductEquation) {
    const planner::LoSweep sweep{D("19"), D("22"), D("0.5")};
    ASSERT_EQ(planner::LoCount(sweep), 7);
    const auto ranks = planner::SearchLo(Typical(5, "20"), sweep);
    ASSERT_EQ(ranks.size(), 7u);
    // The counts, worked from the product equation for every |M| + |N| <= 5: the wanted product
    // is the one order-2 product in the window; the others in the window are counted.
    std::map<double, long long> counted;
    std::map<double, bool> hasWanted;
    for (int i = 0; i < 7; ++i) {
        const long long lo4 = 76 + 2 * i; // 19 + 0.5 i in quarters
        std::vector<Product> order2;
        long long inside = 0;
        for (int m = -5; m <= 5; ++m)
            for (int n = std::abs(m) - 5; n <= 5 - std::abs(m); ++n) {
                Quarter a, b;
                if (!WindowSpan(m, n, lo4, a, b)) continue;
                ++inside;
                if (std::abs(m) == 1 && std::abs(n) == 1) order2.push_back({m, n});
            }
        hasWanted[lo4 / 4.0] = order2.size() == 1;
        counted[lo4 / 4.0] = inside - 1;
    }
    // By hand: 8 at 19 (-4,-1, 19 - 4 F_SIG, stays below 1.25 for F_SIG >= 4.5) and 9 at
    // 19.5, 20 and 20.5; from 21 on the wanted F_LO - F_SIG misses the window.
    EXPECT_EQ(counted[19], 8);
    EXPECT_EQ(counted[20], 9);
    EXPECT_FALSE(hasWanted[21]);
    const double expectedOrder[] = {19, 19.5, 20, 20.5, 21, 21.5, 22};
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        SCOPED_TRACE(ranks[i].lo);
        EXPECT_EQ(ranks[i].lo, expectedOrder[i]);
        EXPECT_EQ(bool(ranks[i].wanted), hasWanted[ranks[i].lo]);
        if (ranks[i].wanted) {
            EXPECT_EQ(ranks[i].inWindow, counted[ranks[i].lo]);
        }
    }
    // 19.5, 20 and 20.5 tie on the count (no levels: every worst is unknown), and the widest
    // clean band decides: the wanted run 14.25..15.5 at 19.5 loses 13.42..14.75 to 3,2; at 20
    // the run 14.75..15.5 loses up to 15.0833; at 20.5 up to 15.4167.
    EXPECT_EQ(ranks[1].widestClean, 0.75);
    EXPECT_NEAR(ranks[2].widestClean, 0.5 - 1.0 / 12, 1e-15);
    EXPECT_NEAR(ranks[3].widestClean, 1.0 / 12, 1e-15);
    EXPECT_NEAR(ranks[0].widestClean, 15.5 - (14.5 - 1.0 / 12), 1e-15);
    // The worst product is the strongest: without levels, the lowest order (the feed-through).
    ASSERT_TRUE(ranks[0].worstProduct);
    EXPECT_EQ(*ranks[0].worstProduct, (Product{1, 0}));
}

TEST(Plan, LoSearchWithLevelsRanksTheWeakestWorstFirst) {
    PlanRequest req = Typical();
    req.levels = Levels("0", "0");
    req.threshold = D("-65");
    const auto ranks = planner::SearchLo(req, {D("19"), D("20.5"), D("0.5")});
    ASSERT_EQ(ranks.size(), 4u);
    for (const auto& r : ranks) {
        SCOPED_TRACE(r.lo);
        // At or above -65 dBc in the window: the feed-through 1,0 (-24), -2,-1 and 2,1 (-60).
        ASSERT_TRUE(r.worstDbc);
        EXPECT_EQ(*r.worstDbc, -24);
        EXPECT_EQ(*r.worstProduct, (Product{1, 0}));
    }
}

TEST(Plan, CleanBandsOfTheWantedRunAndTheThreshold) {
    PlanRequest req = Typical();
    auto bands = Plan(req).CleanBands();
    ASSERT_EQ(bands.size(), 1u);
    // The wanted 20 - F_SIG runs through the window from 14.75 to 15.5; 3,2 (3 F_SIG - 40)
    // falls inside the output filter up to 45.25 / 3.
    EXPECT_EQ(bands[0].span.inputFrom, 45.25 / 3);
    EXPECT_EQ(bands[0].span.inputTo, 15.5);
    EXPECT_EQ(bands[0].span.outputFrom, 4.5);
    EXPECT_EQ(bands[0].span.outputTo, 14.75 / 3) << "the nearest double of the exact value";
    // With levels and a threshold of -70 dBc, 3,2 (-72) no longer counts: the whole run is clean.
    req.levels = Levels("0", "0");
    req.threshold = D("-70");
    bands = Plan(req).CleanBands();
    ASSERT_EQ(bands.size(), 1u);
    EXPECT_EQ(bands[0].span.inputFrom, 14.75);
    EXPECT_EQ(bands[0].width, 0.75);
    // Order 7 and the input filter open from 2 to 18: the run 14.75..18 loses up to 15.0833 to
    // 3,2, 15.3125..16.3125 to 4,3 (4 F_SIG - 60) and 17.375 on to the half-IF product (40 -
    // 2 F_SIG).
    req = Typical(7);
    req.window.inputFilter = planner::Boundaries{D("2"), D("18")};
    const Plan high(req);
    bands = high.CleanBands();
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].span.inputFrom, 45.25 / 3);
    EXPECT_EQ(bands[0].span.inputTo, 15.3125);
    EXPECT_EQ(bands[1].span.inputFrom, 16.3125);
    EXPECT_EQ(bands[1].span.inputTo, 17.375);
    EXPECT_EQ(bands[1].width, 1.0625);
    for (const auto& b : bands) {
        const double mid = (b.span.inputFrom + b.span.inputTo) / 2;
        high.ForEachRow([&](const ProductRow& r) {
            if (!r.inWindow || r.name == Name::Wanted) return;
            const double out = r.p.m * mid - r.p.n * 20.0;
            EXPECT_FALSE(out >= 1.25 && out <= 5.25)
                << r.p.m << "," << r.p.n << " in the band at " << mid;
        });
    }
}

TEST(Plan, AFilterWindowOffTheChartHoldsNothing) {
    PlanRequest req = Typical();
    req.window.inputFilter = planner::Boundaries{D("20"), D("30")};
    const Plan plan(req);
    EXPECT_FALSE(plan.Wanted().product);
    EXPECT_EQ(plan.Summary().inWindow, 0);
    EXPECT_GT(plan.Summary().rows, 0);
    EXPECT_TRUE(plan.CleanBands().empty());
    int inside = 0;
    plan.ForEachRowInWindowByOrder([&](const ProductRow&) { ++inside; });
    EXPECT_EQ(inside, 0);
}

TEST(PlanTable, NoValueHasMoreDigitsThanItsExactValueNeeds) {
    PlanRequest req = Typical();
    req.levels = Levels("-7.5", "-10");
    const auto rows =
        testsupport::CsvRows(planner::FormatPlanTable(Plan(req), planner::TableFormat::Csv));
    ASSERT_GT(rows.size(), 10u);
    int checked = 0;
    for (std::size_t i = 1; i < rows.size(); ++i)
        for (std::size_t c = 6; c < rows[i].size(); ++c) {
            const std::string& cell = rows[i][c];
            if (cell.empty() || c == 11) continue; // not known; the in_window mark
            SCOPED_TRACE(rows[0][c] + " " + cell);
            const double d = std::stod(cell);
            EXPECT_EQ(planner::ShortestText(d), cell) << "the shortest text that reads back";
            // Every value of this chart is p / (4 q) with q = |M| <= 5: find the exact one.
            bool found = false;
            for (long long q = 4; q <= 40 && !found; q += 4) {
                const long long p = std::llround(d * double(q));
                if (std::abs(double(p) / double(q) - d) > 1e-12) continue;
                found = true;
                long long den = q / std::gcd(std::abs(p), q);
                while (den % 2 == 0)
                    den /= 2;
                while (den % 5 == 0)
                    den /= 5;
                if (den == 1) {
                    // A finite decimal: written as it is, at most 4 places here.
                    char exact[40];
                    std::snprintf(exact, sizeof exact, "%.4f", double(p) / double(q));
                    std::string e = exact;
                    e.erase(e.find_last_not_of('0') + 1);
                    if (e.back() == '.') e.pop_back();
                    EXPECT_EQ(cell, e);
                } else {
                    EXPECT_EQ(d, double((long double)p / (long double)q)) << "the nearest double";
                }
                ++checked;
            }
            EXPECT_TRUE(found);
        }
    EXPECT_GT(checked, 100);
    // Decimal inputs: 3 x 0.1 is 0.3, not 0.30000000000000004.
    req = Typical(3);
    req.window.minInput = D("0.1");
    req.window.chart.minInput = 0.1f;
    const auto low = RowsOf(Plan(req));
    ASSERT_TRUE(low.count({3, 0}));
    EXPECT_EQ(planner::ShortestText(low.at({3, 0}).start.output), "0.5");
    EXPECT_EQ(planner::ShortestText(low.at({3, 0}).start.input), "0.16666666666666666");
    ASSERT_TRUE(low.count({1, 0}));
    EXPECT_EQ(planner::ShortestText(low.at({1, 0}).start.input), "0.5");
}

TEST(PlanTable, TextListsCleanBandsThenTheWindowByOrderThenTheRest) {
    const Plan plan(Typical(7));
    std::istringstream text(planner::FormatPlanTable(plan, planner::TableFormat::Text));
    std::string line;
    std::vector<std::string> head;
    while (std::getline(text, line) && !line.empty())
        head.push_back(line);
    ASSERT_EQ(head.size(), 4u);
    EXPECT_EQ(head[3], "Named products without a row (off the chart or above the order): image "
                       "1,1, L.O. leak 0,-1, L.O. leak 0,1, feed-through -1,0");
    EXPECT_EQ(head[0].rfind("Product lines of order up to 7, L.O. 20, input 2 to 18, output 0.5 "
                            "to 6: ",
                            0),
              0u);
    EXPECT_EQ(head[1].rfind("Filter window: input 4.5 to 15.5, output 1.25 to 5.25: ", 0), 0u);
    std::getline(text, line);
    EXPECT_EQ(line.rfind(" m   n  order  slope  kind", 0), 0u) << line;
    std::vector<std::string> body;
    while (std::getline(text, line))
        body.push_back(line);
    const auto bands = plan.CleanBands();
    std::vector<Product> inside, rest;
    plan.ForEachRow([&](const ProductRow& r) { (r.inWindow ? inside : rest).push_back(r.p); });
    std::stable_sort(inside.begin(), inside.end(), [](Product a, Product b) {
        return std::abs(a.m) + std::abs(a.n) < std::abs(b.m) + std::abs(b.n);
    });
    ASSERT_EQ(body.size(), bands.size() + inside.size() + rest.size());
    double lastWidth = INFINITY;
    for (std::size_t i = 0; i < body.size(); ++i) {
        SCOPED_TRACE(body[i]);
        if (i < bands.size()) {
            EXPECT_NE(body[i].find("clean"), std::string::npos);
            std::istringstream cells(body[i]);
            std::string kind;
            double from, to;
            cells >> kind >> from >> to;
            EXPECT_LE(to - from, lastWidth) << "widest first";
            lastWidth = to - from;
            continue;
        }
        const std::size_t k = i - bands.size();
        const Product p = k < inside.size() ? inside[k] : rest[k - inside.size()];
        std::istringstream cells(body[i]);
        int m, n;
        cells >> m >> n;
        EXPECT_EQ(m, p.m);
        EXPECT_EQ(n, p.n);
        EXPECT_EQ(body[i].find('*') != std::string::npos, k < inside.size());
    }
}

TEST(PlanTable, OffendersAreTheCountingRowsOfTheWindow) {
    PlanRequest req = Typical();
    req.levels = Levels("-7.5", "-10");
    req.threshold = D("-70");
    const Plan plan(req);
    std::vector<std::string> lines;
    EXPECT_EQ(planner::ForEachOffender(plan, [&](const std::string& l) { lines.push_back(l); }), 3);
    const std::vector<std::string> expected = {
        "1,0 feed-through at -24 dBc: input 4.5 to 5.25, output 4.5 to 5.25",
        "-2,-1 at -62.5 dBc: input 7.375 to 9.375, output 1.25 to 5.25",
        "2,1 at -62.5 dBc: input 10.625 to 12.625, output 1.25 to 5.25",
    };
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(plan.Summary().offenders, 3);
}

TEST(Levels, BadFilesNameTheirLineAndColumn) {
    const std::pair<const char*, const char*> cases[] = {
        {"m\\n,0,1\n0,,-28\n1,-24,x\n", "line 3, column 3: not a level in dBc: \"x\""},
        {"# only comments\n\n", "line 1, column 1: no header line (a label, then the L.O. "
                                "harmonics |N|)"},
        {"m,0,one\n", "line 1, column 3: not an L.O. harmonic |N| (0 to 32767): \"one\""},
        {"m,0,1,1\n", "line 1, column 4: L.O. harmonic 1 given twice"},
        {"m,0,1\n-1,3,4\n", "line 2, column 1: not a signal harmonic |M| (0 to 32767): \"-1\""},
        {"m,0,1\n1,3,4\n1,5,6\n", "line 3, column 1: signal harmonic 1 given twice"},
        {"m,0,1\n1,3,4,5\n", "line 2, column 4: more cells than the header has L.O. harmonics"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(planner::ParseLevels(text, error)) << text;
        EXPECT_EQ(error, message) << text;
    }
    // Spreadsheet habits: CR LF, blanks, quoted cells, a short row.
    std::string error;
    const auto t =
        planner::ParseLevels("\"m\\n\", 0 ,1\r\n# c\r\n1 ,\"-24\", 0\r\n2,-61\r\n", error);
    ASSERT_TRUE(t) << error;
    EXPECT_EQ(t->cells.size(), 3u);
    EXPECT_EQ(t->cells.at({2, 0}).Value(), -61);
    EXPECT_EQ(t->cells.count({2, 1}), 0u);
}

TEST(Decimal, ReadsNumbersAsWritten) {
    const std::pair<const char*, double> good[] = {
        {"5", 5},         {"5.", 5}, {".5", 0.5},     {"-1.5E3", -1500},
        {" +0.10 ", 0.1}, {"0", 0},  {"1e-3", 0.001},
    };
    for (const auto& [text, v] : good) {
        const auto d = planner::ParseDecimal(text);
        ASSERT_TRUE(d) << text;
        EXPECT_EQ(d->Value(), v) << text;
    }
    for (const char* bad :
         {"", ".", "x", "1e", "1.2.3", "5 MHz", "1234567890123456789", "1e999", "-1e400"})
        EXPECT_FALSE(planner::ParseDecimal(bad)) << bad;
    EXPECT_EQ(planner::ShortestText(-0.0), "0");
    EXPECT_EQ(planner::LoAt({D("19"), D("22"), D("0.1")}, 3).Value(), 19.3);
}

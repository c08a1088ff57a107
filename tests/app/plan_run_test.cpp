// The frequency plan as the user meets it: the built program with a levels file, a check in a
// script, an L.O. search that draws the chart of the best L.O.
#include "support/csv.h"
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::string kTypical = "--rf=2:18 --lo=20 --if=0.5:6 --order=5 --rf-filter=4.5:15.5 "
                             "--if-filter=1.25:5.25";

std::string ExampleLevels() {
    return testsupport::Quoted(testsupport::SourcePath("planner/examples/levels-example.csv"));
}

using Cells = std::map<std::string, std::string>;

// The CSV table's rows, each by column name.
std::vector<Cells> CsvRows(const std::string& text) {
    std::vector<Cells> rows;
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> head;
    if (std::getline(in, line)) head = testsupport::CsvCells(line);
    while (std::getline(in, line)) {
        const auto cells = testsupport::CsvCells(line);
        Cells row;
        for (std::size_t i = 0; i < head.size() && i < cells.size(); ++i)
            row[head[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

class PlanRun : public testsupport::TempFolderTest {};

} // namespace

TEST_F(PlanRun, CheckFailsOnTheTypicalPlanNamingTheTablesRowsAndPassesOnACleanOne) {
    const auto r = Run("spurpen", "",
                       kTypical + " --table-only --table=t.csv --levels=" + ExampleLevels() +
                           " --levels-at=-7.5 --rf-level=-10 --threshold=-70 --check");
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const auto rows = CsvRows(testsupport::ReadFile((dir / "t.csv").string()));
    // The levels of the example file, scaled by hand: 2.5 dB less drive takes a product of
    // signal order |M| down by (|M| - 1) x 2.5 dB.
    const std::map<std::string, std::pair<std::string, std::string>> expected = {
        {"-1,-1", {"wanted", "0"}},
        {"-2,-2", {"half-IF", "-66.5"}},
        {"1,0", {"feed-through", "-24"}},
        {"-2,-1", {"", "-62.5"}},
        {"3,1", {"", "-73"}},
        {"4,1", {"", "-85.5"}},
        {"3,2", {"", "-77"}},
    };
    std::set<std::string> offenders;
    for (const auto& row : rows) {
        if (row.at("kind") == "clean") continue;
        const std::string p = row.at("m") + "," + row.at("n");
        if (auto e = expected.find(p); e != expected.end()) {
            EXPECT_EQ(row.at("name"), e->second.first) << p;
            EXPECT_EQ(row.at("level_dbc"), e->second.second) << p;
        }
        const bool strong = row.at("level_dbc").empty() || std::stod(row.at("level_dbc")) >= -70;
        if (row.at("in_window") == "1" && row.at("name") != "wanted" && strong) offenders.insert(p);
    }
    EXPECT_EQ(offenders, (std::set<std::string>{"1,0", "-2,-1", "2,1"}));
    // Standard error names the same rows, with their levels and spans.
    std::set<std::string> named;
    std::istringstream err(r.err);
    for (std::string line; std::getline(err, line);) {
        const std::string lead = "spurpen: check: in the filter window: ";
        if (line.rfind(lead, 0) != 0) continue;
        named.insert(line.substr(lead.size(), line.find(' ', lead.size()) - lead.size()));
    }
    EXPECT_EQ(named, offenders) << r.err;
    EXPECT_NE(r.err.find("spurpen: check: in the filter window: -2,-1 at -62.5 dBc: input 7.375 "
                         "to 9.375, output 1.25 to 5.25\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("spurpen: check failed: 3 unwanted products at or above -70 dBc in the "
                         "filter window\n"),
              std::string::npos)
        << r.err;

    // A plan with nothing but the wanted product in the window: order 2 and the input filter
    // from 14 to 15.5, where F_SIG itself lies far above the output filter.
    const auto clean = Run("spurpen", "",
                           "--rf=2:18 --lo=20 --if=0.5:6 --order=2 --rf-filter=14:15.5 "
                           "--if-filter=1.25:5.25 --table-only --table=c.csv --check");
    EXPECT_EQ(clean.exitCode, 0) << clean.err;
    EXPECT_NE(clean.err.find("spurpen: check passed: no unwanted product in the filter window"),
              std::string::npos)
        << clean.err;
    int inside = 0;
    for (const auto& row : CsvRows(testsupport::ReadFile((dir / "c.csv").string())))
        inside += row.at("in_window") == "1" && row.at("kind") != "clean";
    EXPECT_EQ(inside, 1) << "the wanted product alone";

    // A threshold without levels: every product counts, and the verdict does not pretend that
    // they were weighed against it.
    const auto unweighed = Run("spurpen", "", kTypical + " --table-only --threshold=-70 --check");
    EXPECT_EQ(unweighed.exitCode, 3);
    EXPECT_NE(unweighed.err.find("spurpen: check failed: 9 unwanted products in the filter "
                                 "window\n"),
              std::string::npos)
        << unweighed.err;
}

TEST_F(PlanRun, CheckInAScriptAfterAChart) {
    // The README's example: the chart is drawn, then the check decides.
    const auto r = Run("spurpen", "",
                       kTypical + " --tics=1,0.5 --grid --quiet --levels=" + ExampleLevels() +
                           " --threshold=-20 --check");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(dir / "spurplot.hgl"));
    EXPECT_NE(r.err.find("check passed: no unwanted product at or above -20 dBc"),
              std::string::npos)
        << r.err;
}

TEST_F(PlanRun, LoSearchDrawsTheChartOfTheBestLo) {
    const std::string chart = "--rf=2:18 --if=0.5:6 --order=5 --tics=1,0.5 --grid "
                              "--rf-filter=4.5:15.5 --if-filter=1.25:5.25 --quiet";
    fs::create_directory(dir / "best");
    const auto search =
        Run("spurpen", "", chart + " --lo=19:22:0.5 --output-dir=best --table=rank.csv");
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_NE(search.err.find("spurpen: L.O. search over 7 values: best L.O. 19; the chart is "
                              "drawn for it\n"),
              std::string::npos)
        << search.err;
    const std::string rank = testsupport::ReadFile((dir / "rank.csv").string());
    EXPECT_EQ(rank.rfind("lo,wanted,in_window,worst_dbc,worst_product,widest_clean\n"
                         "19,\"-1,-1\",8,,\"1,0\",1.0833333333333333\n"
                         "19.5,\"-1,-1\",9,,\"1,0\",0.75\n",
                         0),
              0u)
        << rank;
    EXPECT_NE(rank.find("\n21,,,,,\n"), std::string::npos) << "no wanted product at 21";
    const auto direct = Run("spurpen", "", chart + " --lo=19");
    ASSERT_EQ(direct.exitCode, 0) << direct.err;
    EXPECT_EQ(testsupport::ReadFile((dir / "best/spurplot.hgl").string()),
              testsupport::ReadFile((dir / "spurplot.hgl").string()))
        << "the chart of L.O. 19";
}

TEST_F(PlanRun, JsonTablesAsAJsonReaderSeesThem) {
    ASSERT_EQ(Run("spurpen", "",
                  kTypical + " --table-only --table=plan.json --levels=" + ExampleLevels() +
                      " --threshold=-70")
                  .exitCode,
              0);
    ASSERT_EQ(Run("spurpen", "",
                  "--rf=2:18 --lo=19:22:0.5 --if=0.5:6 --order=5 --rf-filter=4.5:15.5 "
                  "--if-filter=1.25:5.25 --table-only --table=rank.json")
                  .exitCode,
              0);
    const std::string query =
        "cd " + testsupport::Quoted(dir.string()) +
        " && jq -r '[(.wanted | tostring), (.clean | length), .clean[0].width, "
        "([.lines[] | select(.name == \"half-IF\")][0].level_dbc)] | @tsv' plan.json > jq.txt"
        " && jq -r '[(.lo_search | length), .lo_search[0].lo, .lo_search[0].in_window, "
        "(.lo_search[6].wanted == null), .lo_search[6].in_window, .lo_search[6].widest_clean] "
        "| @tsv' rank.json >> jq.txt"
        // An L.O. without a wanted product is no clean plan.
        " && jq -r '[.lo_search[] | select(.in_window == 0)] | length' rank.json >> jq.txt";
    ASSERT_EQ(std::system(query.c_str()), 0) << "jq reads both tables";
    EXPECT_EQ(testsupport::ReadFile((dir / "jq.txt").string()), "[-1,-1]\t1\t0.75\t-64\n"
                                                                "7\t19\t8\ttrue\t\t\n"
                                                                "0\n");
}

TEST_F(PlanRun, BadPlanFlagsAndFilesStopBeforeAnything) {
    std::ofstream(dir / "bad.csv") << "# a comment\nm\\n,0,1\n0,,-28\n1,-24,zero\n";
    const std::pair<std::string, std::string> cases[] = {
        {"--levels=bad.csv", "spurpen: --levels=bad.csv: line 4, column 3: not a level in dBc: "
                             "\"zero\"\n"},
        {"--levels=missing.csv",
         "spurpen: --levels=missing.csv: cannot open the file: No such file or "
         "directory\n"},
        {"--levels=bad.csv --rf-level=-10",
         "spurpen: --rf-level needs --levels-at (the drive level the spur table was measured "
         "at)\n"},
        {"--levels-at=0", "spurpen: --levels-at and --rf-level need --levels (the spur table)\n"},
        {"--wanted=1", "spurpen: --wanted=1: M,N wanted (two whole numbers from -32767 to "
                       "32767)\n"},
        {"--wanted=0,0", "spurpen: --wanted=0,0: no product (M and N are both 0)\n"},
        {"--threshold=low", "spurpen: --threshold=low: not a number: \"low\"\n"},
        {"--lo=22:19:0.5", "spurpen: --lo=22:19:0.5: MAX lies below MIN\n"},
        {"--lo=19:22:0", "spurpen: --lo=19:22:0: the STEP must be above 0\n"},
        {"--lo=0:1000:0.001", "spurpen: --lo=0:1000:0.001: more than 100000 L.O. values\n"},
    };
    for (const auto& [flags, message] : cases) {
        SCOPED_TRACE(flags);
        const auto r = Run("spurpen", "", kTypical + " --table-only " + flags);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Without a wanted product there is nothing to check.
    const auto none = Run("spurpen", "", kTypical + " --lo=22 --table-only --table=t.csv --check");
    EXPECT_EQ(none.exitCode, 2);
    EXPECT_NE(none.err.find("no order-2 product enters the filter window: name the wanted "
                            "product with --wanted=M,N"),
              std::string::npos)
        << none.err;
}

// The wanted product decides the names, the bold line and the clean bands of the plan chart too,
// so a run that draws one says which it took, or why it took none.
TEST_F(PlanRun, AChartRunSaysWhichWantedProductItTook) {
    const std::pair<std::string, std::string> cases[] = {
        {kTypical + " --chart=c.svg",
         "spurpen: wanted product -1,-1 (the order-2 product in the filter window)\n"},
        // With the L.O. at 10 both F_LO - F_SIG and F_SIG - F_LO cross the filter window.
        {"--rf=2:18 --lo=10 --if=0.5:6 --order=3 --rf-filter=4.5:15.5 --if-filter=1.25:5.25 "
         "--report=r.html",
         "spurpen: the order-2 products -1,-1 and 1,1 both enter the filter window: choose the "
         "wanted product with --wanted=M,N\n"},
        // 1,1 of the typical chart lies at 21.25 to 25.25, above the input filter.
        {kTypical + " --wanted=1,1 --chart=c.png",
         "spurpen: wanted product 1,1 (--wanted), but its line does not enter the filter "
         "window\n"},
    };
    for (const auto& [flags, message] : cases) {
        SCOPED_TRACE(flags);
        const auto r = Run("spurpen", "", flags + " --table-only");
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, message);
    }
}

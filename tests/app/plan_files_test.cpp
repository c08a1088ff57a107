// The plan chart and report as a run makes them: the typical chart's labels measured, the four
// files of one run (on both programs and with --table-only) decoded, and the names a run refuses
// or cannot write.
#include "app/plan_files.h"
#include "plan_chart/report.h"
#include "plan_chart/scene.h"
#include "planner/plan.h"
#include "support/png_pixels.h"
#include "support/program_run.h"
#include "support/typical_plan.h"

#include <gtest/gtest.h>

namespace {

using testsupport::ReadFile;

// Works on the laid-out scene directly, with no program run: the plan becomes a chart input, the
// input a scene, and both are checked, the scene for its texts and boxes, the input for its spans
// and clean band.
TEST(PlanFiles, TheTypicalChartNamesItsProductsAndItsLabelsDoNotOverlap) {
    const planner::Plan plan(testsupport::TypicalPlanRequest());
    const plan_chart::ChartInput in = app::ChartInputOf(plan, {{}, "", "MHz", ""});
    const plan_chart::Scene s = plan_chart::LayOut(in);
    std::vector<std::string> names, labels;
    for (const auto& e : s.elements) {
        if (e.role == plan_chart::Role::Name) names.push_back(e.text);
        if (e.role == plan_chart::Role::Label) labels.push_back(e.text);
    }
    // Elements come in layout order, so the names are sorted before they are compared with an
    // alphabetical list.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"feed-through", "half-IF", "wanted"}));
    // The pair M,N stands for M x F_SIG - N x F_LO, so with the L.O. at 20 "-1,-1" is 20 - F_SIG.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "-1,-1"), labels.end());
    // Compared unsorted, so the order of this list counts too. By the same formula 1,1 is F_SIG -
    // 20, negative for inputs below 20, and 0,-1 is a constant 20; both miss an output range of
    // 0.5 to 6.
    EXPECT_EQ(in.offChart, (std::vector<std::string>{"image 1,1", "L.O. leak 0,-1", "L.O. leak 0,1",
                                                     "feed-through -1,0"}));
    const std::vector<plan_chart::Box> boxes = plan_chart::LabelBoxes(s);
    // One box for each name and label together; a text without a box would escape the overlap
    // check below.
    EXPECT_EQ(boxes.size(), names.size() + labels.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].inside(s.plot)) << i;
        // Starting at i + 1 compares each pair once and never a box with itself.
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " and " << j;
    }
    // The wanted product's span in the window and the clean band beside it.
    const auto wanted = std::find_if(in.products.begin(), in.products.end(),
                                     [](const auto& p) { return p.name == "wanted"; });
    // Must stop the test here, since the iterator and then the optional span are dereferenced
    // next.
    ASSERT_NE(wanted, in.products.end());
    ASSERT_TRUE(wanted->span);
    // The low end is where 20 - F_SIG meets the output filter's upper edge, 20 - 5.25 = 14.75; the
    // high end is the input filter's edge. Both are exact in binary, so plain equality holds.
    EXPECT_EQ(wanted->span->input.low, 14.75);
    EXPECT_EQ(wanted->span->input.high, 15.5);
    // The clean band above the end of 3,2 (3 x F_SIG - 40 = 5.25 at 181/12) to 15.5: 5/12 wide,
    // the plan's exact width in the report, not the difference of the two rounded ends
    // (0.4166666666666661).
    ASSERT_EQ(in.clean.size(), 1u);
    EXPECT_EQ(in.clean[0].low, 181.0 / 12);
    EXPECT_EQ(in.clean[0].width, 5.0 / 12);
    EXPECT_NE(plan_chart::ReportHtml(s, in).find(
                  "<td>15.083333333333334</td><td>15.5</td><td>0.4166666666666667</td>"),
              std::string::npos);
}

class PlanFilesRun : public testsupport::TempFolderTest {};

// The search test below spells out its own options because its L.O. is a range; the axis title
// check relies on the unit given here.
constexpr const char* kTypical = "--rf=2:18 --lo=20 --if=0.5:6 --order=5 --rf-filter=4.5:15.5 "
                                 "--if-filter=1.25:5.25 --unit=MHz";

TEST_F(PlanFilesRun, OneRunWritesAllFourFilesOnBothProgramsAndWithTheTableOnly) {
    struct Case {
        const char* program;
        const char* extra;
    } cases[] = {{"spurpen", ""}, {"spurscope", ""}, {"spurpen", "--table-only"}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.program) + " " + c.extra;
        // The answers are empty: the options alone must describe the whole plan.
        const auto r = Run(c.program, "",
                           std::string(kTypical) + " " + c.extra +
                               " --chart=c.svg --chart=c.pdf --chart=c.png --report=r.html");
        ASSERT_EQ(r.exitCode, 0) << what << "\n" << r.err;
        if (*c.extra == 0) {
            EXPECT_NE(r.err.find("c.svg, c.pdf, c.png, r.html"), std::string::npos) << r.err;
        }
        const testsupport::Pixels png = testsupport::DecodePng(ReadFile((dir / "c.png").string()));
        EXPECT_EQ(png.width, 1000) << what;
        EXPECT_EQ(png.height, 660) << what;
        const std::string svg = ReadFile((dir / "c.svg").string());
        EXPECT_NE(svg.find("output frequency (MHz)"), std::string::npos) << what;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(ReadFile((dir / "c.pdf").string()).rfind("%PDF-", 0), 0u) << what;
        const std::string html = ReadFile((dir / "r.html").string());
        // The opening 200 characters of the SVG file must recur unchanged in the report, which
        // shows that the chart is embedded and not linked.
        EXPECT_NE(html.find(svg.substr(0, 200)), std::string::npos) << what << ": the chart inline";
        for (const char* outside : {"http://", "https://", "src=", "@import", "url(http"}) {
            // Steps past each namespace name, 26 characters long, and stops at the first other hit
            // or at the end of the text; only the latter passes.
            std::size_t at = html.find(outside);
            // The SVG namespace is a name, not a fetch.
            while (at != std::string::npos &&
                   html.compare(at, 26, "http://www.w3.org/2000/svg") == 0)
                at = html.find(outside, at + 1);
            EXPECT_EQ(at, std::string::npos) << what << ": " << outside;
        }
        if (*c.extra) {
            EXPECT_EQ(r.out, "") << "no text table when files are asked for";
        }
    }
}

// After an L.O. search the chart is the best L.O.'s and the report ranks them all.
TEST_F(PlanFilesRun, AnLoSearchIsRankedInTheReport) {
    const auto r = Run("spurpen", "",
                       "--rf=2:18 --lo=19:22:0.5 --if=0.5:6 --order=5 --rf-filter=4.5:15.5 "
                       "--if-filter=1.25:5.25 --chart=c.svg --report=r.html");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The closing tag in the pattern keeps a title ending in 19.5 from matching.
    EXPECT_NE(ReadFile((dir / "c.svg").string()).find("L.O. 19</title>"), std::string::npos);
    const std::string html = ReadFile((dir / "r.html").string());
    const auto at = html.find("<table id=\"lo-ranking\"");
    ASSERT_NE(at, std::string::npos);
    std::size_t rows = 0;
    // Counting starts at the table body, leaving out the heading row, and ends at this table's
    // close, so rows of later tables do not count. From 19 to 22 in steps of 0.5 gives 3 / 0.5 + 1
    // = 7 rows.
    for (std::size_t i = html.find("<tbody>", at);
         (i = html.find("<tr>", i + 1)) != std::string::npos && i < html.find("</table>", at);)
        ++rows;
    EXPECT_EQ(rows, 7u);
    EXPECT_NE(html.find("<td>19</td><td>8</td>"), std::string::npos) << "the best L.O. first";
}

// Exit code 2 is for a name whose ending is not accepted, 74 for an acceptable name whose file
// cannot be created. A missing parent folder is not made for these files.
TEST_F(PlanFilesRun, NamesItCannotMakeOrWriteAreRefused) {
    struct Case {
        const char* options;
        int exitCode;
        const char* message;
    } cases[] = {
        {"--chart=c.gif", 2, "--chart=c.gif: the name must end in .svg, .pdf or .png"},
        {"--report=r.txt", 2, "--report=r.txt: the name must end in .html"},
        {"--chart=no/such/folder/c.png", 74, "cannot write no/such/folder/c.png"},
        {"--report=no/such/r.html", 74, "cannot write no/such/r.html"},
    };
    for (const Case& c : cases) {
        // The plan options are valid in each case, so the added option alone accounts for the
        // failure.
        const auto r = Run("spurpen", "", std::string(kTypical) + " --table-only " + c.options);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.options << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

} // namespace

// The help text, the manual pages and the README's lists are written from one table of options:
// the README's lists are what the table gives (tools/regen-golden.sh rewrites them), and each
// program's help offers only the options it uses.
#include "app/chart_options.h"
#include "app/program.h"
#include "platform/host/options.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// README with each list between its markers as the table writes it.
std::string ReadmeFromTable(std::string readme) {
    const struct {
        const char* marker;
        platform::OptionGroup group;
    } lists[] = {
        {"<!-- the options of the virtual PC,", platform::machineOptions()},
        {"<!-- the chart's options,", app::ChartOptionTable()},
    };
    for (const auto& l : lists) {
        const auto at = readme.find(l.marker);
        if (at == std::string::npos) return "no marker " + std::string(l.marker);
        const auto from = readme.find("-->\n", at) + 4;
        const auto to = readme.find("<!-- end of the options -->", from);
        readme.replace(from, to - from,
                       "\n" + platform::readmeList({l.group}, "spurpen", "spurscope") + "\n");
    }
    return readme;
}

} // namespace

TEST(HelpAndManual, TheReadmeListsAreTheTables) {
    const std::string readme = testsupport::ReadFile(testsupport::SourcePath("README.md"));
    EXPECT_TRUE(testsupport::MatchesGolden("README.md", ReadmeFromTable(readme)));
}

TEST(HelpAndManual, EachProgramOffersTheOptionsItUses) {
    struct Case {
        const app::BuildSettings& build;
        std::vector<const char*> offered, notOffered;
    } cases[] = {
        {app::kPlotterBuild,
         {"--com1=WHAT", "--com2=WHAT", "--plot-name=NAME", "HPPLOT", "spurplot.hgl"},
         {"--printer", "--print", "GRLMRG", "printer.prn"}},
        {app::kScreenBuild,
         {"--printer=WHAT", "--print, --no-print", "GRLMRG", "printer.prn"},
         {"--com1", "--com2", "--plot-name", "HPPLOT", "spurplot"}},
    };
    for (const Case& c : cases) {
        const std::string help =
            platform::helpText(c.build.programName, app::ProgramOptionsOf(c.build));
        for (const char* s : c.offered)
            EXPECT_NE(help.find(s), std::string::npos) << c.build.programName << " " << s;
        for (const char* s : c.notOffered)
            EXPECT_EQ(help.find(s), std::string::npos) << c.build.programName << " " << s;
        for (const std::string& line : {help})
            for (std::size_t at = 0, end; at < line.size(); at = end + 1) {
                end = line.find('\n', at);
                EXPECT_LE(end - at, 80u) << line.substr(at, end - at);
            }
    }
}

// The chart asked for on the command line: flags that answer the dialog's questions, and the spur
// table beside the chart.
//
//   --rf=MIN:MAX  --lo=F  --if=MIN:MAX  --order=K  --tics=IN,OUT  --grid | --no-grid
//   --rf-filter=LOWER:UPPER  --if-filter=LOWER:UPPER  --print | --no-print (screen build)
//   --table=FILE  --table-only
//   --levels=FILE --levels-at=DBM --rf-level=DBM --wanted=M,N --threshold=DBC
//   --lo=MIN:MAX:STEP --check                                       (the frequency plan)
//   --chart=FILE (.svg, .pdf, .png; repeatable)  --report=FILE.html
//   --unit=NAME  --title=TEXT
//
// A flag answers its questions; a question without one is asked as before. A filter flag answers
// the boundary questions: the filter not given gets "N". When all nine chart answers are given,
// every later question without a flag gets "N", so that the run asks nothing.
#pragma once
#include "app/plan_files.h"
#include "app/program.h"
#include "planner/plan.h"
#include "platform/core/option_table.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ChartOptionsRecord {
    // Answer lines by the prompt of the question they answer, as typed on the command line.
    std::map<std::string, std::string, std::less<>> answers;
    std::string tableFile; // empty: no table; "-": the text table on standard output
    bool tableOnly = false;
    // The frequency plan.
    std::string levelsFile;
    std::optional<planner::LevelTable> levels; // read from levelsFile before the run
    std::optional<planner::Decimal> levelsAt, rfLevel, threshold;
    std::optional<planner::Product> wanted;
    std::optional<planner::LoSweep> loSweep; // --lo=MIN:MAX:STEP
    bool check = false;
    PlanFilesRequest plan; // --chart, --report, --unit, --title
};

extern ChartOptionsRecord ChartOptions;

void ResetChartOptions();
// Takes the chart's options out of args (up to a "--"), the machine's options staying behind,
// and checks every value with the number rules of the dialog. Returns "" or what is wrong,
// naming the flag.
std::string TakeChartOptions(std::vector<std::string>& args, const BuildSettings& build);
// The answer given for the question with this prompt, if any.
std::optional<std::string> PresetAnswer(std::string_view prompt);
// The chart's options: names, values, help and manual texts (the help text, the manual pages
// and the README's list are written from it). An entry here and its handling in
// TakeChartOptions make a new flag.
const platform::OptionGroup& ChartOptionTable();
// What the program uses and its options beside the machine's, for the host's command line.
platform::ProgramOptions ProgramOptionsOf(const BuildSettings& build);

// Fills the chart parameters and the filter boundaries from the flags alone (the table without
// a chart); every flag the table needs has been checked by TakeChartOptions.
void ParametersFromOptions();
// Writes the spur table to the file the flags name ("-": standard output): the plan of the chart
// noted, or the ranking of an L.O. search. Returns "", or what went wrong.
std::string WriteSpurTableFile();
// The plan of the chart noted (SpurTable): the values as the flags wrote them, else as the
// dialog read them; the levels, wanted product and threshold of the flags.
planner::PlanRequest PlanRequestOfRun();

// Runs the program from its command line: the chart's options are taken out and checked (a bad
// one: a message and exit code 2); the table alone is made at once; otherwise launch starts the
// machine with the rest of the command line and runs the program, after which the table is
// written (on standard output after the terminal is given back). Returns the exit code.
using Launch = std::function<int(int argc, char** argv, const platform::ProgramOptions& own,
                                 const std::function<void()>& program)>;
int RunFromCommandLine(const BuildSettings& build, int argc, char** argv, const Launch& launch);

} // namespace app

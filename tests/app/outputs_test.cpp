// What a run leaves behind and what it says about it: the output folder, files that cannot be
// written, and the summary at the end.
#include "support/program_run.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::RunResult;

namespace {

// Input 2..18, L.O. 20, output 0.5..6, order 5, tic spacings 1 and 0.5, grids.
const std::string kChart = "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\n";
const std::string kSpurpenRun = kChart + "N\n";    // no boundary lines
const std::string kPrintedRun = kChart + "N\nY\n"; // spurscope: no boundaries, a printout

// The paths of the "wrote" line of the summary, "a-1.png ... a-3.png" spelled out.
std::set<std::string> WrittenPaths(const std::string& program, const std::string& err) {
    std::set<std::string> paths;
    const std::string head = program + ": wrote ";
    auto at = err.find(head);
    if (at == std::string::npos) return paths;
    std::string line = err.substr(at + head.size(), err.find('\n', at) - at - head.size());
    std::vector<std::string> items;
    for (std::size_t start = 0;;) {
        auto comma = line.find(", ", start);
        items.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 2;
    }
    for (const std::string& item : items) {
        auto dots = item.find(" ... ");
        if (dots == std::string::npos) {
            paths.insert(item);
            continue;
        }
        // prefix N suffix ... prefix M suffix
        std::string first = item.substr(0, dots), last = item.substr(dots + 5);
        auto digits = first.find_last_of("0123456789");
        auto begin = first.find_last_not_of("0123456789", digits) + 1;
        std::string prefix = first.substr(0, begin), suffix = first.substr(digits + 1);
        int from = std::stoi(first.substr(begin)), to = std::stoi(last.substr(begin));
        for (int n = from; n <= to; ++n)
            paths.insert(prefix + std::to_string(n) + suffix);
    }
    return paths;
}

std::set<std::string> FilesUnder(const fs::path& root, const fs::path& folder) {
    std::set<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
    return files;
}

class Outputs : public testsupport::TempFolderTest {};

// A missing folder is made with its parents, and the summary names exactly what is in it.
TEST_F(Outputs, AMissingFolderIsMadeAndTheSummaryListsEveryFile) {
    struct Case {
        const char* program;
        std::string answers;
    } cases[] = {{"spurpen", kSpurpenRun}, {"spurscope", kPrintedRun}};
    for (const Case& c : cases) {
        const std::string folder = std::string("runs/") + c.program + "/plots";
        RunResult r = Run(c.program, c.answers, "--output-dir=" + folder);
        ASSERT_EQ(r.exitCode, 0) << c.program << ": " << r.err;
        std::set<std::string> onDisk = FilesUnder(dir, folder);
        EXPECT_FALSE(onDisk.empty());
        EXPECT_EQ(WrittenPaths(c.program, r.err), onDisk) << r.err;
        EXPECT_EQ(r.err.find(c.program + std::string(": wrote ")), 0u)
            << "nothing else to say after a good run: " << r.err;
    }
    EXPECT_TRUE(fs::exists(dir / "runs/spurscope/plots/printer.prn"));
    EXPECT_TRUE(fs::exists(dir / "runs/spurpen/plots/spurplot.hgl"));
}

// A folder that cannot be made stops the program before its first question.
TEST_F(Outputs, AnUnusableFolderEndsTheProgramBeforeTheFirstQuestion) {
    std::ofstream(dir / "plain") << "a file, not a folder";
    struct Case {
        std::string folder, reason;
    } cases[] = {
        {"plain/plots", "Not a directory"},
        {"plain", "Not a directory"},
        {"/proc/self/no/such", ""},
    };
    for (const Case& c : cases) {
        RunResult r = Run("spurpen", kSpurpenRun, "--output-dir=" + c.folder);
        EXPECT_EQ(r.exitCode, 2) << c.folder;
        EXPECT_EQ(r.out, "") << "no question was asked";
        EXPECT_NE(r.err.find("spurpen: cannot use the output folder " + c.folder + ": " + c.reason),
                  std::string::npos)
            << r.err;
    }
}

// A file that cannot be written is named with the system's reason, the rest of the run goes
// on, and the exit code says that output was lost.
TEST_F(Outputs, AFileThatCannotBeWrittenIsNamedAndTheExitCodeTellsIt) {
    fs::create_directory(dir / "folder");
    struct Case {
        std::string printer, reason;
    } cases[] = {
        {"/dev/full", "No space left on device"},
        {"folder", "Is a directory"},
        {"missing/x.prn", "No such file or directory"},
    };
    for (const Case& c : cases) {
        RunResult r = Run("spurscope", kPrintedRun, "--printer=file:" + c.printer);
        EXPECT_EQ(r.exitCode, 74) << c.printer << ": " << r.err;
        EXPECT_NE(r.err.find("spurscope: could not write " + c.printer + ": " + c.reason + "\n"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("spurscope: wrote screen-1.png ... screen-3.png\n"), std::string::npos)
            << "the pictures are still written: " << r.err;
        EXPECT_NE(r.out.find("EPSON PRINTOUT OF GRAPH"), std::string::npos) << "the run went on";
    }
}

// A read-only folder: at the start it is refused, during the run a file in it is lost. Root
// may write in any folder, so there the programs run as the user nobody.
TEST_F(Outputs, AReadOnlyFolderIsRefusedOrNamed) {
    std::string asUser;
    if (geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv: a read-only folder is writable";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    }
    fs::create_directory(dir / "ro");
    fs::permissions(dir, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::group_exec);
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec |
                                    fs::perms::group_read | fs::perms::group_exec);
    // The program's own files (answers, transcript) go to a folder it may write in.
    fs::path work = dir / "work";
    fs::create_directory(work);
    fs::permissions(work, fs::perms::all);
    fs::path plain = dir;
    dir = work;
    RunResult atStart = Run("spurscope", kPrintedRun, "--output-dir=../ro", asUser);
    EXPECT_EQ(atStart.exitCode, 2) << atStart.err;
    EXPECT_NE(atStart.err.find("cannot use the output folder ../ro: Permission denied"),
              std::string::npos)
        << atStart.err;
    RunResult during = Run("spurscope", kPrintedRun, "--printer=file:../ro/printer.prn", asUser);
    EXPECT_EQ(during.exitCode, 74) << during.err;
    EXPECT_NE(during.err.find("could not write ../ro/printer.prn: Permission denied"),
              std::string::npos)
        << during.err;
    dir = plain;
}

} // namespace

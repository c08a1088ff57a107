// The programs run as a user runs them: an answers file on standard input, the built-in plotter
// on COM2, in a folder of their own.
#include "support/csv.h"
#include "support/golden.h"
#include "support/program_run.h"
#include "window_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int exitCode;
    std::string out, err;
};

class WholeChart : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/whole_chart_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // environment: NAME=value words for the run (GRDEV and HPPLOT are unset otherwise).
    RunResult RunProgram(const std::string& program, const std::string& answers,
                         const std::string& options = "", const std::string& environment = "") {
        std::ofstream(dir / "answers.txt") << answers;
        std::string cmd = "cd '" + dir.string() + "' && env -u HPPLOT -u GRDEV " + environment +
                          " '" + std::string(SPUR_BINARY_DIR) + "/" + program + "' " + options +
                          " <answers.txt >out.txt 2>err.txt";
        int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                testsupport::ReadFile((dir / "out.txt").string()),
                testsupport::ReadFile((dir / "err.txt").string())};
    }
    fs::path dir;
};

// Input 2..18, L.O. 20, output 0.5..6, order 5, tic spacings 1 and 0.5, grids, both boundary
// pairs.
const char* kTypicalChart = "18\n2\n20\n6\n0.5\n5\n1\n0.5\nY\n"
                            "Y\nY\n15.5\n4.5\nY\n5.25\n1.25\n";

TEST_F(WholeChart, SpurpenDrawsTheTypicalChartOnTheBuiltInPlotter) {
    RunResult r = RunProgram("spurpen", kTypicalChart);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/typical_chart.hgl",
                                           testsupport::ReadFile((dir / "spurplot.hgl").string())));
    EXPECT_TRUE(
        testsupport::MatchesGoldenPicture("tests/app/golden/typical_chart.png",
                                          testsupport::ReadFile((dir / "spurplot.png").string())));
    std::string svg = testsupport::ReadFile((dir / "spurplot.svg").string());
    EXPECT_NE(svg.find("<path"), std::string::npos);
    EXPECT_EQ(svg.find("<text"), std::string::npos) << "labels drawn as pen strokes";
    ASSERT_TRUE(fs::exists(dir / "spurplot.pdf"));
    if (std::system("command -v pdftoppm >/dev/null 2>&1") == 0) {
        std::string render =
            "cd '" + dir.string() + "' && pdftoppm -r 20 -gray -singlefile spurplot.pdf page 2>&1";
        EXPECT_EQ(std::system(render.c_str()), 0);
        testsupport::Picture page =
            testsupport::DecodePicture(testsupport::ReadFile((dir / "page.pgm").string()));
        EXPECT_EQ(page.width, 220) << "US letter across at 20 dots per inch";
        EXPECT_EQ(page.height, 170);
    }
    EXPECT_NE(r.out.find("DRAW GRIDS (Y/N) ? "), std::string::npos)
        << "the transcript of the dialog";
}

// Without the stroke font's files the plotter says so once and still draws every line; the
// labels leave no marks, and the HP-GL is as always.
TEST_F(WholeChart, WithoutTheStrokeFontThePlotterDrawsItsLinesAndSaysSo) {
    RunResult r = RunProgram("spurpen", kTypicalChart, "", "HERSHEY_FONTS_DIR=/nonexistent");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::size_t told = r.err.find("stroke font rowmans could not be loaded");
    ASSERT_NE(told, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("stroke font", told + 1), std::string::npos) << "once: " << r.err;
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/typical_chart.hgl",
                                           testsupport::ReadFile((dir / "spurplot.hgl").string())));
    std::string svg = testsupport::ReadFile((dir / "spurplot.svg").string());
    EXPECT_NE(svg.find("<path"), std::string::npos) << "the frame, grid and product lines";
    std::string withFont =
        testsupport::ReadFile(testsupport::SourcePath("tests/app/golden/typical_chart.png"));
    EXPECT_NE(testsupport::ReadFile((dir / "spurplot.png").string()), withFont);
}

// The width and height in a PNG file's header.
std::pair<int, int> PngSize(const std::string& png) {
    auto word = [&png](std::size_t at) {
        return int(uint8_t(png.at(at)) << 24 | uint8_t(png.at(at + 1)) << 16 |
                   uint8_t(png.at(at + 2)) << 8 | uint8_t(png.at(at + 3)));
    };
    return {word(16), word(20)};
}

// The screen pictures of a spurscope run have the shape of the monitor (4:3), or one pixel per
// pixel of the adapter when raw pictures are asked for.
TEST_F(WholeChart, SpurscopeSavesItsScreensAtTheMonitorsShape) {
    struct Case {
        const char* options;
        int width, height;
    } cases[] = {
        {"", 640, 480},
        {"--raw-pictures", 640, 350},
        {"--adapter=ega --raw-pictures", 640, 200},
        {"--adapter=hercules", 720, 540},
        {"--adapter=hercules --raw-pictures", 720, 348},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        for (int n = 1; n <= 5; ++n)
            fs::remove(dir / ("screen-" + std::to_string(n) + ".png"));
        RunResult r = RunProgram("spurscope", std::string(kTypicalChart) + "N\n", c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (int n = 1; n <= 5; ++n) {
            const fs::path file = dir / ("screen-" + std::to_string(n) + ".png");
            ASSERT_TRUE(fs::exists(file)) << file;
            EXPECT_EQ(PngSize(testsupport::ReadFile(file.string())),
                      std::make_pair(c.width, c.height))
                << file;
        }
    }
}

// An answer line longer than the console's line buffer is the whole answer: 125 blanks before
// the first one and a long tail after the second give the typical chart.
TEST_F(WholeChart, LongAnswerLinesAreTakenWhole) {
    const std::string answers = std::string(125, ' ') + "18\n2 " + std::string(4000, '-') + "\n" +
                                std::string(kTypicalChart).substr(5);
    RunResult r = RunProgram("spurpen", answers);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(
        testsupport::ReadFile((dir / "spurplot.hgl").string()) ==
        testsupport::ReadFile(testsupport::SourcePath("tests/app/golden/typical_chart.hgl")));
}

// An environment variable too large for the program's environment is left out with a line on
// standard error; GRDEV after it still chooses the 16-colour EGA (640x350 pictures).
TEST_F(WholeChart, GrdevAfterAHugeVariableStillTakesEffect) {
    RunResult r =
        RunProgram("spurscope", std::string(kTypicalChart) + "N\n", "--adapter=ega --raw-pictures",
                   "HUGE=" + std::string(40000, 'x') + " GRDEV=E16");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("HUGE (40005 characters)"), std::string::npos) << r.err;
    const std::string png = testsupport::ReadFile((dir / "screen-1.png").string());
    ASSERT_GE(png.size(), 24u);
    auto field = [&](int at) { // a big-endian word of the PNG header
        return (uint8_t(png[at]) << 24) | (uint8_t(png[at + 1]) << 16) |
               (uint8_t(png[at + 2]) << 8) | uint8_t(png[at + 3]);
    };
    EXPECT_EQ(field(16), 640);
    EXPECT_EQ(field(20), 350);
}

// The default adapter is the EGA in its 640x350 16-colour mode; --adapter=ega is the same card
// in its 640x200 mode; GRDEV of the host's environment still chooses.
TEST_F(WholeChart, TheDefaultChartIsTheEgaIn16Colours) {
    struct Case {
        const char* options;
        const char* grdev; // nullptr: not set
        int width, height;
    } cases[] = {
        {"", nullptr, 640, 350},
        {"--adapter=ega", nullptr, 640, 200},
        {"--adapter=ega16", "", 640, 200}, // GRDEV set, empty: the card's own mode
        {"--adapter=ega", "E16", 640, 350},
    };
    for (const Case& c : cases) {
        const std::string environment = c.grdev ? "GRDEV=" + std::string(c.grdev) : "";
        SCOPED_TRACE(c.options + (" " + environment));
        fs::remove(dir / "screen-3.png");
        RunResult r = RunProgram("spurscope", std::string(kTypicalChart) + "N\n",
                                 "--raw-pictures " + std::string(c.options), environment);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const testsupport::Picture p =
            testsupport::DecodePicture(testsupport::ReadFile((dir / "screen-3.png").string()));
        EXPECT_EQ(p.width, c.width);
        EXPECT_EQ(p.height, c.height);
    }
}

// GRDEV asking for a card the machine lacks is named before the first question (the first line
// on standard error) and again at the end; a range answered upside down draws the empty chart
// asked for and says so in one line at the end.
TEST_F(WholeChart, WhatSpoilsTheChartIsSaid) {
    const std::string line = "spurscope: GRDEV=H asks for a Hercules card, but the machine has "
                             "--adapter=ega16 (--adapter=hercules fits)\n";
    RunResult r = RunProgram("spurscope", std::string(kTypicalChart) + "N\n", "", "GRDEV=H");
    EXPECT_EQ(r.err.rfind(line, 0), 0u) << r.err;
    EXPECT_NE(r.err.find(line, line.size()), std::string::npos) << r.err;
    const std::string upsideDown = "2\n18\n" + std::string(kTypicalChart).substr(5) + "N\n";
    r = RunProgram("spurscope", upsideDown);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string warning = "spurscope: the chart is empty: the minimum input frequency is "
                                "above the maximum\n";
    EXPECT_NE(r.err.find(warning), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("the chart is empty", r.err.find(warning) + warning.size()),
              std::string::npos);
    r = RunProgram("spurscope", "", "--rf=18:2");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "spurscope: --rf=18:2: 18 is above 2 (MIN:MAX wanted)\n"
                     "Try 'spurscope --help'.\n");
}

TEST_F(WholeChart, TooFewAnswersStopWithAMessage) {
    RunResult r = RunProgram("spurpen", "18\n2\n20\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("MAX OUTPUT FREQUENCY"), std::string::npos) << r.err;
}

// The typical chart printed on each adapter: printout.pdf has one page, and printout-1.png shows
// the screen picture turned a quarter (its left edge along the top, its bottom row down the left
// side), each screen pixel one dot row down and `across` dots of 1/120 inch across, after the
// line feeds of the dump and its 90 blank columns (0.75 inch); nothing else is on the sheet.
struct PrintoutCase {
    const char* name;
    const char* options;
    const char* environment;
    int width, height; // of the screen
    int across;        // dots per pixel
    int lineFeeds;     // of 1/6 inch before the image
};

void PrintTo(const PrintoutCase& c, std::ostream* os) {
    *os << c.name;
}

class WholeChartPrintout : public WholeChart, public testing::WithParamInterface<PrintoutCase> {};

TEST_P(WholeChartPrintout, PrintsTheScreenDotForDot) {
    const PrintoutCase& c = GetParam();
    RunResult r = RunProgram("spurscope", std::string(kTypicalChart) + "Y\n",
                             std::string(c.options) + " --raw-pictures", c.environment);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("did not understand"), std::string::npos) << r.err;
    ASSERT_EQ(std::system(("pdfinfo '" + (dir / "printout.pdf").string() + "' > '" +
                           (dir / "info.txt").string() + "'")
                              .c_str()),
              0);
    const std::string info = testsupport::ReadFile((dir / "info.txt").string());
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    // The page opens upright in a viewer: turned back a quarter from the sheet as printed.
    EXPECT_NE(info.find("Page rot:        270\n"), std::string::npos) << info;
    EXPECT_FALSE(fs::exists(dir / "printout-2.png"));

    int last = 1;
    while (fs::exists(dir / ("screen-" + std::to_string(last + 1) + ".png")))
        ++last;
    const testsupport::Picture screen = testsupport::DecodePicture(
        testsupport::ReadFile((dir / ("screen-" + std::to_string(last) + ".png")).string()));
    const testsupport::Picture page =
        testsupport::DecodePicture(testsupport::ReadFile((dir / "printout-1.png").string()));
    ASSERT_EQ(screen.width, c.width);
    ASSERT_EQ(screen.height, c.height);
    ASSERT_EQ(page.width, 3060); // 360 dots per inch
    // A dot at column col (1/120 inch) and row (1/72 inch) of the sheet has its centre in this
    // pixel: 1/4 inch of paper left of the print line, half a dot in.
    auto pageX = [](int col) { return 90 + 3 * col + 2; };
    auto pageY = [](int row) { return 5 * row + 2; };
    const int top = 12 * c.lineFeeds; // rows of 1/72 inch
    int setPixels = 0, mismatches = 0;
    for (int x = 0; x < c.width; ++x)
        for (int row = 0; row < c.height; ++row) {
            const int y = c.height - 1 - row; // y = 0 at the bottom
            const bool set = (screen.at(x, row) & 0xFFFFFF) != 0;
            setPixels += set;
            for (int i = 0; i < c.across; ++i) {
                const bool dark = page.grey(pageX(90 + c.across * y + i), pageY(top + x)) < 128;
                if (dark != set && ++mismatches <= 5)
                    ADD_FAILURE() << "screen pixel " << x << "," << row << (set ? " set" : " clear")
                                  << " but dot " << i << (dark ? " printed" : " missing");
            }
        }
    EXPECT_GT(setPixels, 1000);
    EXPECT_EQ(mismatches, 0);
    // No ink outside the image.
    const int left = pageX(90) - 3, right = pageX(90 + c.across * c.height - 1) + 3;
    const int upper = pageY(top) - 3, lower = pageY(top + c.width - 1) + 3;
    int stray = 0;
    for (int py = 0; py < page.height; ++py)
        for (int px = 0; px < page.width; ++px)
            if ((px < left || px > right || py < upper || py > lower) && page.grey(px, py) < 128)
                ++stray;
    EXPECT_EQ(stray, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Adapters, WholeChartPrintout,
    testing::Values(PrintoutCase{"hercules", "--adapter=hercules", "", 720, 348, 2, 3},
                    PrintoutCase{"cga", "--adapter=cga", "", 640, 200, 4, 5},
                    PrintoutCase{"ega", "--adapter=ega", "", 640, 200, 4, 5},
                    PrintoutCase{"ega_E16", "--adapter=ega", "GRDEV=E16", 640, 350, 2, 3}),
    [](const testing::TestParamInfo<PrintoutCase>& i) { return std::string(i.param.name); });

// The printer choices: the bytes alone in a file, a printer device that takes no data (the run
// ends with the message and a non-zero exit), one that is not there (the run does not start),
// and the old form with a bare file name, which points to the new one.
TEST_F(WholeChart, PrinterChoices) {
    const std::string answers = std::string(kTypicalChart) + "Y\n";
    RunResult file = RunProgram("spurscope", answers, "--adapter=hercules --printer=file:out.prn");
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_EQ(fs::file_size(dir / "out.prn"), 62663u);
    EXPECT_FALSE(fs::exists(dir / "printer.prn"));
    EXPECT_FALSE(fs::exists(dir / "printout.pdf"));
    EXPECT_FALSE(fs::exists(dir / "printout-1.png"));

    RunResult full =
        RunProgram("spurscope", answers, "--adapter=hercules --printer=device:/dev/full");
    EXPECT_NE(full.exitCode, 0);
    EXPECT_NE(full.err.find("/dev/full: No space left on device"), std::string::npos) << full.err;

    RunResult absent =
        RunProgram("spurscope", answers, "--printer=device:" + (dir / "lp9").string());
    EXPECT_EQ(absent.exitCode, 2);
    EXPECT_NE(absent.err.find("cannot open the printer device " + (dir / "lp9").string() +
                              ": No such file or directory"),
              std::string::npos)
        << absent.err;
    EXPECT_EQ(absent.out.find("FREQUENCY"), std::string::npos) << "no question asked";
    EXPECT_FALSE(fs::exists(dir / "lp9"));

    RunResult old = RunProgram("spurscope", answers, "--printer=my.prn");
    EXPECT_EQ(old.exitCode, 2);
    EXPECT_NE(old.err.find("--printer=file:my.prn"), std::string::npos) << old.err;
}

} // namespace

namespace {

const std::string kTypicalFlags = "--rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1,0.5 --grid "
                                  "--rf-filter=4.5:15.5 --if-filter=1.25:5.25";

struct Label {
    int m, n;
    bool operator==(const Label&) const = default;
};

// The product labels of a plot, in the order they were drawn: they follow the chart's title (a
// single blank); a six-character label holds M and N, or M and N come as two three-character
// labels one after the other.
std::vector<Label> ProductLabels(const std::string& hpgl) {
    std::vector<std::string> texts;
    for (std::size_t at = hpgl.find("LB"); at != std::string::npos; at = hpgl.find("LB", at)) {
        const std::size_t end = hpgl.find('\x03', at);
        std::string text = hpgl.substr(at + 2, end - at - 2);
        std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
        texts.push_back(text);
        at = end;
    }
    auto title = std::find(texts.begin(), texts.end(), " ");
    EXPECT_NE(title, texts.end()) << "the chart title";
    std::vector<Label> labels;
    for (auto t = title + 1; t != texts.end(); ++t) {
        if (t->size() == 6) {
            labels.push_back({std::stoi(t->substr(0, 3)), std::stoi(t->substr(3))});
        } else if (t->size() == 3 && t + 1 != texts.end()) {
            labels.push_back({std::stoi(*t), std::stoi(*(t + 1))});
            ++t;
        } else {
            ADD_FAILURE() << "not a product label: \"" << *t << "\"";
        }
    }
    return labels;
}

} // namespace

TEST_F(WholeChart, FlagsDrawTheChartOfTheAnswersFileAndTheTableListsItsLabels) {
    // The CGA machine has no mode-switch waits; the plot does not depend on the display.
    const RunResult answered = RunProgram("spurpen", kTypicalChart, "--adapter=cga");
    ASSERT_EQ(answered.exitCode, 0) << answered.err;
    fs::create_directory(dir / "out");
    const RunResult r =
        RunProgram("spurpen", "", kTypicalFlags + " --adapter=cga --output-dir=out --table=t.csv");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string hpgl = testsupport::ReadFile((dir / "out/spurplot.hgl").string());
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/typical_chart.hgl", hpgl));
    EXPECT_EQ(r.out, answered.out) << "the same transcript";

    const auto rows = testsupport::CsvRows(testsupport::ReadFile((dir / "t.csv").string()));
    ASSERT_GT(rows.size(), 1u);
    ASSERT_EQ(rows[0].size(), 16u);
    EXPECT_EQ(rows[0][11], "in_window");
    std::vector<Label> listed;
    int inside = 0;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto& c = rows[i];
        ASSERT_EQ(c.size(), 16u);
        if (c[4] == "clean") continue; // the clean bands follow the lines
        listed.push_back({std::stoi(c[0]), std::stoi(c[1])});
        const auto v =
            windowcheck::ReachesWindow(listed.back().m, listed.back().n, std::stold(c[7]),
                                       std::stold(c[9]), {4.5, 15.5}, {1.25, 5.25}, 20);
        ASSERT_GT(v.margin, 1e-3L) << "no line of this chart grazes the window";
        EXPECT_EQ(c[11], v.inside ? "1" : "0") << "M " << c[0] << " N " << c[1];
        inside += v.inside;
    }
    EXPECT_EQ(listed, ProductLabels(hpgl)) << "the table lists the labelled lines in their order";
    EXPECT_GT(inside, 0);
    EXPECT_LT(inside, int(listed.size()));
}

TEST_F(WholeChart, FlagsAndAnswersTogether) {
    // The oscillator and the order from flags, the rest of the dialog from the input.
    const RunResult r =
        RunProgram("spurpen", "18\n2\n6\n0.5\n1\n0.5\nY\nY\nY\n15.5\n4.5\nY\n5.25\n1.25\n",
                   "--adapter=cga --lo=20 --order=5 --quiet");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(testsupport::MatchesGolden("tests/app/golden/typical_chart.hgl",
                                           testsupport::ReadFile((dir / "spurplot.hgl").string())));
    EXPECT_EQ(r.out, "") << "--quiet keeps the transcript back";
}

TEST_F(WholeChart, ScreenProgramFromFlagsPrintsAsFromAnswers) {
    const RunResult answered =
        RunProgram("spurscope", std::string(kTypicalChart) + "Y\n", "--adapter=cga");
    ASSERT_EQ(answered.exitCode, 0) << answered.err;
    const std::string printed = testsupport::ReadFile((dir / "printer.prn").string());
    ASSERT_FALSE(printed.empty());
    fs::remove(dir / "printer.prn");
    const RunResult r = RunProgram("spurscope", "", "--adapter=cga --print " + kTypicalFlags);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(testsupport::ReadFile((dir / "printer.prn").string()), printed);
    EXPECT_EQ(r.out, answered.out);
}

TEST_F(WholeChart, BadFlagValuesStopBeforeTheMachineStarts) {
    struct Case {
        const char* flag;
        const char* message;
    };
    const Case cases[] = {
        {"--order=abc", "spurpen: --order=abc: not an integer: \"abc\""},
        {"--rf=5", "spurpen: --rf=5: MIN:MAX wanted"},
        {"--rf=9:x", "spurpen: --rf=9:x: not a number: \"x\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        const RunResult r = RunProgram("spurpen", kTypicalChart, c.flag);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "") << "no dialog";
        EXPECT_FALSE(fs::exists(dir / "spurplot.hgl"));
    }
}

TEST_F(WholeChart, TableAloneDrawsNothing) {
    const RunResult text = RunProgram("spurpen", "",
                                      "--rf=2:18 --lo=20 --if=0.5:6 --order=12 --table-only "
                                      "--rf-filter=4.5:15.5 --if-filter=1.25:5.25");
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out.rfind("Product lines of order up to 12, L.O. 20, input 2 to 18, output "
                             "0.5 to 6: ",
                             0),
              0u)
        << text.out;
    EXPECT_NE(text.out.find("Filter window: input 4.5 to 15.5, output 1.25 to 5.25: "),
              std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "spurplot.hgl"));
    EXPECT_FALSE(fs::exists(dir / "screen-1.png"));

    // The JSON table as a JSON reader sees it, with the lines of the CSV table.
    const std::string window = "--rf=2:18 --lo=20 --if=0.5:6 --order=12 --table-only "
                               "--rf-filter=4.5:15.5 --table=";
    ASSERT_EQ(RunProgram("spurpen", "", window + "t.csv").exitCode, 0);
    ASSERT_EQ(RunProgram("spurpen", "", window + "t.json").exitCode, 0);
    const auto csvRows = testsupport::CsvRows(testsupport::ReadFile((dir / "t.csv").string()));
    const std::string query =
        "cd '" + dir.string() +
        "' && jq -r '[(.lines | length), (.filter.output == null), .lines[0].m, "
        "([.lines[] | select(.in_window)] | length)] | @tsv' t.json > jq.txt";
    ASSERT_EQ(std::system(query.c_str()), 0) << "jq reads the table";
    int inWindow = 0, lines = 0;
    for (std::size_t i = 1; i < csvRows.size(); ++i) {
        lines += csvRows[i][4] != "clean";
        inWindow += csvRows[i][11] == "1";
    }
    EXPECT_EQ(testsupport::ReadFile((dir / "jq.txt").string()),
              std::to_string(lines) + "\ttrue\t" + csvRows[1][0] + "\t" + std::to_string(inWindow) +
                  "\n");
}

TEST_F(WholeChart, AtATerminalTheFlagsAnswerAndTheRestIsTyped) {
    if (!testsupport::Tmux::Available()) GTEST_SKIP() << "tmux is not installed";
    testsupport::Tmux t(dir.string(), 80, 25);
    ASSERT_TRUE(t.Start("env -u HPPLOT -u GRDEV " +
                        testsupport::Quoted(testsupport::ProgramPath("spurpen")) +
                        " --adapter=cga --rf=2:18 --lo=20 --if=0.5:6 --order=5 --tics=1,0.5"));
    ASSERT_TRUE(t.WaitForOnPane("press a key", 10)) << t.Pane();
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitForOnPane("DRAW GRIDS (Y/N) ?", 10)) << t.Pane();
    const std::string screen = t.Pane();
    for (const char* row :
         {"MAX INPUT FREQUENCY = 18", "MIN INPUT FREQUENCY = 2", "L.O. FREQUENCY = 20",
          "MAX OUTPUT FREQUENCY = 6", "MIN OUTPUT FREQUENCY = 0.5", "MAX ORDER = 5",
          "INPUT FREQUENCY AXIS TIC SPACING = 1", "OUTPUT FREQUENCY AXIS TIC SPACING = 0.5"})
        EXPECT_NE(screen.find(row), std::string::npos) << row << "\n" << screen;
    t.Keys("Y Enter");
    ASSERT_TRUE(t.WaitForOnPane("press a key", 10)) << t.Pane();
    t.Keys("Enter");
    ASSERT_TRUE(t.WaitForOnPane("ADD I/O FILTER BOUNDARY LINES (Y/N) ?", 10)) << t.Pane();
    t.Keys("N Enter");
    EXPECT_EQ(t.WaitForExit(10), 0);
    EXPECT_TRUE(fs::exists(dir / "spurplot.hgl"));
}

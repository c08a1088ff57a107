// The programs run as a user runs them: an answers file on standard input, the built-in plotter
// on COM2, in a folder of their own.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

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

    RunResult RunProgram(const std::string& program, const std::string& answers,
                         const std::string& options = "") {
        std::ofstream(dir / "answers.txt") << answers;
        std::string cmd = "cd '" + dir.string() + "' && env -u HPPLOT -u GRDEV '" +
                          std::string(SPUR_BINARY_DIR) + "/" + program + "' " + options +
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
        {"--raw-pictures", 640, 200},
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

TEST_F(WholeChart, TooFewAnswersStopWithAMessage) {
    RunResult r = RunProgram("spurpen", "18\n2\n20\n");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("MAX OUTPUT FREQUENCY"), std::string::npos) << r.err;
}

} // namespace

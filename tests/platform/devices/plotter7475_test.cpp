#include "platform/devices/plotter7475.h"
#include "support/golden.h"
#include "support/hp2xx.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Replies : SerialReceiver {
    std::string got;
    void receive(uint8_t b) override { got += char(b); }
};

const std::string kSetUp = "\x1b.(\x1b.I58;5;71:\x1b.M;17:";

// A small plot as the plotter driver sends it, handshake and queries included.
const std::string kTestPlot = "\x1b.L\x11OP;\x11SC,0,5000,0,3600;PA;OI;\x11LT;SP,1;VS,15;"
                              "PU,0,0;PD,5000,0;PD,5000,3600;PD,0,3600;PD,0,0;"
                              "SP,2;LT,2,2;PU,500,500;PD,4500,3100;"
                              "SP,3;LT,4,2;PU,500,3100;PD,4500,500;LT;"
                              "SP,4;PU,2500,1800;CI,400;"
                              "SP,5;DI,1,0;SR,0.750,1.500;PU,300,3300;LB"
                              "M=1 N=-1\x03"
                              "SP,6;DI,0,1;SR,1.500,3.000;PU,4800,600;LBUP THE SIDE\x03"
                              "SP,0;VS,36;PU,0,3600;";

class PlotterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this program in parallel.
        dir = fs::path(SPUR_BINARY_DIR) / "plotter_test_out" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir);
        fs::create_directories(dir);
        plotter = std::make_unique<Plotter7475>(dir.string(), "testplot");
        plotter->attach(&replies);
    }
    void send(const std::string& s) {
        for (char c : s) {
            // Every block waits for the handshake, as the driver does.
            plotter->transmit(uint8_t(c));
        }
    }
    fs::path dir;
    Replies replies;
    std::unique_ptr<Plotter7475> plotter;
};

} // namespace

TEST_F(PlotterTest, HandshakeAndRepliesHeldUntilDc1) {
    send("\x05");
    EXPECT_EQ(replies.got, "") << "no handshake before ESC.I sets it up";
    send(kSetUp);
    struct Step {
        std::string sent, answer;
    } steps[] = {
        {"\x05", "G"},
        {"\x1b.L", ""},
        {"\x11", "1024\r"},
        {"\x05", "G"},
        {"OP;", ""},
        {"\x11", "250,596,10250,7796\r"},
        {"SC,0,5000,0,3600;PA;OI;", ""},
        {"\x11", "7475A\r"},
        {"\x11", ""},
    };
    for (const Step& s : steps) {
        replies.got.clear();
        send(s.sent);
        EXPECT_EQ(replies.got, s.answer) << "after " << s.sent;
    }
}

TEST_F(PlotterTest, TestPlotGivesHpglSvgAndPng) {
    send(kSetUp);
    send(kTestPlot);
    ASSERT_EQ(plotter->plotsWritten(), 1) << "SP,0 and the final pen-up end the plot";
    EXPECT_EQ(replies.got, "1024\r250,596,10250,7796\r7475A\r");
    const HpglInterpreter& h = plotter->interpreter();
    EXPECT_EQ(h.errorCount(), 0);
    std::string base = plotter->plotPath(1);
    EXPECT_TRUE(testsupport::MatchesGolden("tests/platform/devices/golden/testplot.hgl",
                                           testsupport::ReadFile(base + ".hgl")));
    std::string svg = testsupport::ReadFile(base + ".svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_GT(fs::file_size(base + ".png"), 1000u);
    // Keep a copy to look at.
    fs::copy_file(base + ".png", fs::path(SPUR_BINARY_DIR) / "plotter_testplot.png",
                  fs::copy_options::overwrite_existing);
}

TEST_F(PlotterTest, InterpretsScalingPensLineTypesAndLabels) {
    send(kTestPlot.substr(0, kTestPlot.find("SP,0;VS,36")));
    const PlotSheet& s = plotter->interpreter().sheet();
    ASSERT_GE(s.strokes.size(), 4u);
    // The frame: user (5000, 3600) is P2.
    const PlotStroke& frame = s.strokes[0];
    EXPECT_EQ(frame.pen, 1);
    EXPECT_EQ(frame.lineType, HpglInterpreter::kSolid);
    EXPECT_DOUBLE_EQ(frame.points[1].x, 10250);
    EXPECT_DOUBLE_EQ(frame.points[2].y, 7796);
    EXPECT_EQ(s.strokes[1].pen, 2);
    EXPECT_EQ(s.strokes[1].lineType, 2);
    EXPECT_NEAR(s.strokes[1].patternLength, 0.02 * 12322.3, 0.1);
    EXPECT_EQ(s.strokes[3].pen, 4) << "the circle";
    EXPECT_NEAR(s.strokes[3].points[0].x - 5250, 800, 1e-6);
    ASSERT_EQ(s.labels.size(), 2u);
    EXPECT_EQ(s.labels[0].text, "M=1 N=-1");
    EXPECT_DOUBLE_EQ(s.labels[0].charWidth, 75);
    EXPECT_DOUBLE_EQ(s.labels[0].charHeight, 108);
    EXPECT_DOUBLE_EQ(s.labels[1].dirY, 1);
    EXPECT_EQ(plotter->plotsWritten(), 0);
    plotter->modemControl(true, true);
    plotter->modemControl(false, true); // DTR dropped: the port is closed
    EXPECT_EQ(plotter->plotsWritten(), 1);
    send("SP,1;PU,0,0;PD,100,100;");
    plotter->close();
    EXPECT_EQ(plotter->plotsWritten(), 2);
    EXPECT_TRUE(fs::exists(plotter->plotPath(2) + ".svg"));
    EXPECT_EQ(plotter->plotPath(2), (dir / "testplot-2").string());
}

TEST_F(PlotterTest, Hp2xxReadsTheHpglFile) {
    if (!testsupport::Hp2xxInstalled()) GTEST_SKIP() << "hp2xx not installed";
    send(kSetUp);
    send(kTestPlot);
    testsupport::Hp2xxResult r = testsupport::RunHp2xx(plotter->plotPath(1) + ".hgl");
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    EXPECT_TRUE(r.ignoredNone()) << r.messages;
}

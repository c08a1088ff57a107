/*
 * Checks the drawing calls by the exact plotter commands they leave in the plot file. The fixture
 * opens a file plot and sets a world window with a scale of 1, so coordinates in the calls can be
 * compared directly with those in the commands. A test draws, then calls Sent, which flushes the
 * plot and returns what was added since the previous call; a test that skips Sent leaves its
 * commands to the next one. Besides the commands, the tests read the shared graphics state, where
 * the current position, pen and line type are kept between calls.
 */
#include "graphics/graphics.h"
#include "plot_fixture.h"

#include <string>

namespace {

using graphics::state;
using strings::CountedString;

// World units equal plotter units; the clip rectangle is 1000..4000 by 1000..2600.
class Primitives : public plottest::PlotTest {
  protected:
    // The order matters: setting the world window puts the clip rectangle back to the whole
    // device, as the device frame test shows, so the clip window has to be set last.
    void SetUp() override {
        PlotTest::SetUp();
        OpenFilePlot();
        graphics::SetWorldWindow(0, 5000, 0, 3600);
        graphics::SetClipWindow(1000, 4000, 1000, 2600);
    }
};

TEST_F(Primitives, ClipWindowInDeviceUnits) {
    EXPECT_EQ(state.clipLeft, 1000);
    EXPECT_EQ(state.clipRight, 4000);
    EXPECT_EQ(state.clipBottom, 1000);
    EXPECT_EQ(state.clipTop, 2600);
    graphics::SetClipWindow(-100, 9000, 500, 9000);
    EXPECT_EQ(state.clipLeft, 0) << "clamped to the world window";
    EXPECT_EQ(state.clipRight, 5000);
    EXPECT_EQ(state.clipBottom, 500);
    EXPECT_EQ(state.clipTop, 3600);
}

// MoveTo to a point inside sends PU and PD there, and to a point outside sends nothing. A segment
// that needs no cut is a single PD. A cut one is sent as a PU to its lower end and a PD to its
// upper end, or from left to right if horizontal, whichever way it was asked for. If the end asked
// for is inside, a PU then brings the pen back to it.
TEST_F(Primitives, ClippedSegments) {
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        const char* expected;
    } cases[] = {
        {"both ends left", 0, 1500, 500, 2000, ""},
        {"inside to outside", 2000, 1500, 5000, 1500,
         "PU,2000,1500;PD,2000,1500;PU,2000,1500;PD,4000,1500;"},
        {"outside to inside", 5000, 1500, 3000, 2000, "PU,4000,1750;PD,3000,2000;PU,3000,2000;"},
        {"diagonal through", 0, 0, 5000, 3600, "PU,1389,1000;PD,3611,2600;"},
        {"passes outside", 0, 2000, 2000, 3600, ""},
        {"through a corner", 0, 3600, 2000, 1600, "PU,2000,1600;PD,1000,2600;PU,2000,1600;"},
        {"vertical through", 2000, 0, 2000, 3600, "PU,2000,1000;PD,2000,2600;"},
        {"horizontal through reversed", 5000, 2000, 0, 2000, "PU,1000,2000;PD,4000,2000;"},
        {"both inside", 1500, 1500, 2500, 2500, "PU,1500,1500;PD,1500,1500;PD,2500,2500;"},
        {"crossing at y = 1000.5 rounds to even", 0, 1000, 2000, 1001,
         "PU,1000,1000;PD,2000,1001;PU,2000,1001;"},
        {"crossing at y = 1001.5 rounds to even", 0, 1001, 2000, 1002,
         "PU,1000,1002;PD,2000,1002;PU,2000,1002;"},
        // Each crossing is taken on the line through the ends as cut so far.
        {"left, then right from the new end", 530, 900, 4440, 2202, "PU,1000,1057;PD,4000,2056;"},
        {"right, then bottom from the new end", 130, 907, 4400, 1145, "PU,1796,1000;PD,4000,1123;"},
    };
    // The order of the cuts shows in the row from (530,900) to (4440,2202). The left edge is met
    // at y = 1056.51, rounded to 1057. The right edge is then taken on the line from (1000,1057),
    // giving 2055.55 and so 2056; on the original line it would be 2055.48 and so 2055.
    for (const Case& c : cases) {
        graphics::MoveTo(c.x1, c.y1);
        graphics::DrawTo(c.x2, c.y2);
        EXPECT_EQ(Sent(), c.expected) << c.what;
        EXPECT_EQ(state.curX, int(c.x2)) << c.what << ": the position is the end asked for";
        EXPECT_EQ(state.curY, int(c.y2)) << c.what;
    }
}

// The current position follows the calls even outside the clip rectangle, so the line that comes
// back in starts from (3000,3000), although the pen was not sent there.
TEST_F(Primitives, PolylineLeavingAndReentering) {
    graphics::MoveTo(2000, 2000);
    graphics::DrawTo(2000, 3000); // leaves through the top
    graphics::DrawTo(3000, 3000); // outside
    graphics::DrawTo(3000, 2000); // comes back in, drawn from its lower end
    graphics::DrawTo(2500, 2000);
    EXPECT_EQ(Sent(), "PU,2000,2000;PD,2000,2000;PU,2000,2000;PD,2000,2600;PU,3000,2000;"
                      "PD,3000,2600;PU,3000,2000;PD,2500,2000;");
}

// Pens above the pen count wrap round: pen 16 of 8 gives (16 - 1) % 8 + 1 = 8, and pen 0 stays 0.
// Velocities outside 0 to 38, negative ones included, become 38, and 0 sends VS without a number.
TEST_F(Primitives, PensAndVelocities) {
    struct Case {
        int pen, velocity, penCount;
        const char* expected;
        int currentPen, currentVelocity;
    } cases[] = {
        {1, 15, 8, "SP,1;VS,15;", 1, 15}, {0, 0, 8, "SP,0;VS;", 0, 0},
        {7, 0, 6, "SP,1;VS;", 1, 0},      {9, 50, 8, "SP,1;VS,38;", 1, 38},
        {3, 38, 2, "SP,1;VS,38;", 1, 38}, {2, -5, 8, "SP,2;VS,38;", 2, 38},
        {16, 7, 8, "SP,8;VS,7;", 8, 7},
    };
    for (const Case& c : cases) {
        state.penCount = int16_t(c.penCount);
        graphics::SelectPen(int16_t(c.pen), int16_t(c.velocity));
        EXPECT_EQ(Sent(), c.expected) << c.pen << "," << c.velocity;
        EXPECT_EQ(state.currentPen, c.currentPen);
        EXPECT_EQ(state.currentVelocity, c.currentVelocity);
        // The screen colour is taken from the pen asked for, before it is wrapped.
        EXPECT_EQ(state.screenColour, 16 - c.pen);
    }
}

// The type repeats with period 7 and the sign is kept: 8 acts as 1 and -8 as -1, while 7 and -7
// act as 0. Remainders 1 to 6 give the patterns 2 to 6 and then 1. The state keeps the number as
// given.
TEST_F(Primitives, LineTypes) {
    struct Case {
        int t;
        const char* expected;
    } cases[] = {{0, "LT;"},      {1, "LT,2,2;"},  {2, "LT,3,2;"}, {3, "LT,4,2;"}, {4, "LT,5,2;"},
                 {5, "LT,6,2;"},  {6, "LT,1,2;"},  {7, "LT;"},     {8, "LT,2,2;"}, {-1, "LT,0;"},
                 {-2, "LT,0,2;"}, {-6, "LT,0,2;"}, {-7, "LT;"},    {-8, "LT,0;"}};
    for (const Case& c : cases) {
        graphics::SetLineType(int16_t(c.t));
        EXPECT_EQ(Sent(), c.expected) << c.t;
        EXPECT_EQ(state.lineType, c.t);
    }
    graphics::PenUp();
    EXPECT_EQ(Sent(), "PU;");
}

TEST_F(Primitives, LabelOrigins) {
    // "ABC" at (2500, 1800): 87 units per third of the width, 85 per half height, then the
    // text is raised by 42.
    const char* expected[10] = {
        "PU,2500,1842;", "PU,2500,1842;", "PU,2500,1757;", "PU,2500,1672;", "PU,2413,1842;",
        "PU,2413,1757;", "PU,2413,1672;", "PU,2326,1842;", "PU,2326,1757;", "PU,2326,1672;",
    };
    // Origins run down the column first and then to the next column. Origin 5 starts 87 to the
    // left, at 2413, and 85 below origin 4, at 1757; origin 0 acts as 1.
    for (int origin = 0; origin <= 9; ++origin) {
        graphics::DrawLabel(CountedString(10, "ABC"), 2500, 1800, 1, int16_t(origin));
        EXPECT_EQ(Sent(), std::string("DI,1,0;SR,0.750,1.500;") + expected[origin] + "LBABC\x03")
            << "origin " << origin;
        // The position ends behind the text: 174 units for three characters, counted from the
        // shifted start.
        EXPECT_EQ(state.curX, (origin >= 1 ? 2500 - (origin - 1) / 3 * 87 : 2500) + 174);
    }
    // Size 2 doubles both character dimensions, and the raise grows from 42 to 85. An empty text
    // still sends the complete label command with its terminator.
    graphics::DrawLabel(CountedString(10, ""), 2500, 1800, 2, 1);
    EXPECT_EQ(Sent(), "DI,1,0;SR,1.500,3.000;PU,2500,1885;LB\x03") << "empty text";
    graphics::DrawLabel(CountedString(10, "X"), 100, 100, 1, 1);
    EXPECT_EQ(Sent(), "DI,1,0;SR,0.750,1.500;PU,100,142;LBX\x03") << "outside the clip window";
    // The literal is split because B and C are hexadecimal digits and would otherwise be read as
    // part of the escapes before them.
    graphics::DrawLabel(CountedString(10, std::string("A\x05"
                                                      "B\x11"
                                                      "C",
                                                      5)),
                        2000, 2000, 1, 1);
    EXPECT_EQ(Sent(), "DI,1,0;SR,0.750,1.500;PU,2000,2042;LBABC\x03") << "ENQ and DC1 dropped";
}

TEST_F(Primitives, VerticalLabelOrigins) {
    // "ABC" at (2500, 1800): B = 29, n - 1 = 2.
    const char* expected[9] = {
        "PU,2558,1800;", "PU,2558,1742;", "PU,2558,1684;", "PU,2529,1800;", "PU,2529,1742;",
        "PU,2529,1684;", "PU,2500,1800;", "PU,2500,1742;", "PU,2500,1684;",
    };
    // The text runs upwards here, so the roles swap: the next origin in a group starts 58 lower,
    // and the next group 29 further left.
    for (int origin = 1; origin <= 9; ++origin) {
        graphics::DrawVerticalLabel(CountedString(10, "ABC"), 2500, 1800, 1, int16_t(origin));
        EXPECT_EQ(Sent(),
                  std::string("DI,0,1;SR,0.750,1.500;") + expected[origin - 1] + "LBABC\x03")
            << "origin " << origin;
    }
    EXPECT_EQ(state.curY, 1684 + 174);
}

TEST_F(Primitives, CircleOnThePlotter) {
    // The centre is in world units, but the radius is a fraction of the device width: 0.1 * 5000 =
    // 500.
    graphics::DrawCircle(2500, 1800, 0.1f, 1, 1);
    EXPECT_EQ(Sent(), "PU,2500,1800;PD,2500,1800;CI,500;");
}

TEST_F(Primitives, DeviceFrameLiesOnTheClipEdges) {
    graphics::SetWorldWindow(0, 5000, 0, 3600);
    graphics::DrawDeviceFrame();
    EXPECT_EQ(Sent(), "PU,0,0;PD,5000,0;PD,5000,3600;PD,0,3600;PD,0,0;");
}

TEST_F(Primitives, EndPlotStoresThePenAtTheUpperLeftCorner) {
    graphics::EndPlot();
    std::string all = Commands(FileBytes());
    // The three closing commands are 5, 6 and 10 characters long, 21 together.
    EXPECT_EQ(all.substr(all.size() - 21), "SP,0;VS,36;PU,0,3600;");
    EXPECT_EQ(hpplot::state.plotFile, 0);
}

} // namespace

/*
 * Checks the mapping between world coordinates and device units, on linear and logarithmic axes,
 * and what happens when a logarithmic axis meets a value that is not positive. SetWorldWindow
 * derives the scales from the device extents and the logarithmic flags, and the drawing calls and
 * conversions then rely on them. The flags therefore have to be set before the window, and a
 * changed flag needs the window set again. A value that is zero or negative on a logarithmic axis
 * aborts the plot, a state that lasts until the next OpenPlot.
 */
#include "graphics/graphics.h"
#include "plot_fixture.h"

#include <cmath>

namespace {

using graphics::state;

class Transforms : public plottest::PlotTest {};

TEST_F(Transforms, FileDeviceExtentsAndTicLengths) {
    OpenFilePlot();
    EXPECT_EQ(state.deviceXMax, 5000);
    EXPECT_EQ(state.deviceYMax, 3600);
    EXPECT_EQ(state.deviceLimit, 5010);
    EXPECT_FLOAT_EQ(state.aspectRatio, 10000.0f / 7200.0f);
    EXPECT_EQ(state.xTicLength, 27);
    EXPECT_EQ(state.yTicLength, 27);
    EXPECT_EQ(state.penCount, 8);
    EXPECT_FALSE(state.screenDevice);
}

// No device is opened: the extents and aspect ratio are written straight into the state, and
// SetWorldWindow works out the tic lengths from them.
TEST_F(Transforms, ScreenTicLengths) {
    state.deviceXMax = 639, state.deviceYMax = 199, state.aspectRatio = 2.07f;
    graphics::SetWorldWindow(0, 1, 0, 1);
    EXPECT_EQ(state.xTicLength, 1);
    EXPECT_EQ(state.yTicLength, 2);
}

// The scale is 5000 divided by the span, or by the difference of the logarithms. With 0 to 10000
// it is 0.5, so 5 gives 2.5 and rounds to 2; with 1 to 1000 a decade is 1666.7 units, so 10 lands
// on 1667. A reversed window gives a negative scale and needs no special case.
TEST_F(Transforms, WorldToDeviceOnEachAxisKind) {
    OpenFilePlot();
    struct Case {
        bool log;
        float min, max, value;
        int expected;
    } cases[] = {
        {false, 0, 100, 0, 0},           {false, 0, 100, 100, 5000},  {false, 0, 100, 50, 2500},
        {false, 0, 100, -10, -500},      {false, 0, 100, 1000, 5010}, {false, 0, 100, -1000, -5010},
        {false, 0, 10000, 5, 2},         {false, 0, 10000, 7, 4},     {false, 0, 10000, -5, -2},
        {false, 0, 10000, 60000, 30000}, // 30000.0 is rounded, not clamped
        {false, 0, 10000, 60001, 5010},  // 30000.5 is clamped
        {false, 100, 0, 100, 0},         {false, 100, 0, 0, 5000},    {false, 100, 0, 25, 3750},
        {true, 1, 1000, 1, 0},           {true, 1, 1000, 1000, 5000}, {true, 1, 1000, 10, 1667},
        {true, 1, 1000, 100, 3333},      {true, 1, 1000, 0.5f, -502}, {true, 1000, 1, 1000, 0},
        {true, 1000, 1, 1, 5000},        {true, 1, 10, 1e30f, 5010},
    };
    for (const Case& c : cases) {
        state.logX = c.log;
        graphics::SetWorldWindow(c.min, c.max, 1, 10);
        EXPECT_EQ(graphics::WorldToDevice(c.value, state.worldXMin, state.xScale, state.logX),
                  c.expected)
            << (c.log ? "log " : "linear ") << c.min << ".." << c.max << " at " << c.value;
    }
    EXPECT_FALSE(state.plotAborted);
}

// Results up to 30000 in magnitude are rounded and kept, even far off the device. Beyond that they
// become the device limit with the sign of the value, 5010 or -5010 here, so the device must be
// open first.
TEST_F(Transforms, RoundToDeviceTiesToEvenAndClamps) {
    OpenFilePlot();
    struct Case {
        float t;
        int expected;
    } cases[] = {{2.5f, 2},          {3.5f, 4},         {-2.5f, -2},         {0.5f, 0},
                 {1.5f, 2},          {30000.0f, 30000}, {-30000.0f, -30000}, {30000.5f, 5010},
                 {-30000.5f, -5010}, {1e20f, 5010}};
    for (const Case& c : cases)
        EXPECT_EQ(graphics::RoundToDevice(c.t), c.expected) << c.t;
}

TEST_F(Transforms, DeviceToWorldInvertsTheTransform) {
    OpenFilePlot();
    graphics::SetWorldWindow(0, 100, 1, 1000);
    EXPECT_FLOAT_EQ(graphics::DeviceToWorld(2500, state.worldXMin, state.xScale, false), 50.0f);
    // The window is set again so that yScale is rebuilt for the logarithm: 3600 / 3 = 1200 units
    // per decade. Then 2400 is two decades above 1, or 100, and 1800 is one and a half.
    state.logY = true;
    graphics::SetWorldWindow(0, 100, 1, 1000);
    EXPECT_NEAR(graphics::DeviceToWorld(2400, state.worldYMin, state.yScale, true), 100.0f, 1e-3f);
    EXPECT_NEAR(graphics::DeviceToWorld(1800, state.worldYMin, state.yScale, true),
                std::sqrt(1000.0f), 1e-3f);
}

TEST_F(Transforms, RelativeStepsAreFractionsOfTheDevice) {
    for (bool log : {false, true}) {
        OpenFilePlot(log, log);
        // A logarithmic axis cannot start at 0, so it starts at 1; both starts map to device 0,
        // and the same commands are expected in both passes.
        graphics::SetWorldWindow(log ? 1.0f : 0.0f, 1000, log ? 1.0f : 0.0f, 1000);
        graphics::MoveTo(log ? 1.0f : 0.0f, log ? 1.0f : 0.0f);
        graphics::DrawRelative(0.5f, 0);
        EXPECT_EQ(state.curX, 2500) << (log ? "log" : "linear");
        graphics::MoveRelative(0, 0.25f);
        EXPECT_EQ(state.curY, 900) << (log ? "log" : "linear");
        EXPECT_EQ(Sent(), "PU,0,0;PD,0,0;PD,2500,0;PU,2500,900;");
        graphics::EndPlot();
    }
}

// Non-positive data on a logarithmic axis: the message is drawn once, centred, and all further
// line output of the plot is silenced; labels are still drawn.
TEST_F(Transforms, NonPositiveLogDataAbortsThePlot) {
    OpenFilePlot(true, false);
    graphics::SetWorldWindow(1, 1000, 0, 100);
    graphics::MoveTo(10, 50);
    EXPECT_EQ(Sent(), "PU,1667,1800;PD,1667,1800;");
    graphics::DrawTo(-1, 50);
    EXPECT_TRUE(state.plotAborted);
    // The abort replaces the user's window with a logarithmic one from 1 to 10 on both axes, in
    // which the message is then placed. Its 56 characters of 58 units are 3248 wide, so a start at
    // 874 centres it on 2498, close to the middle of the device.
    EXPECT_TRUE(state.logX && state.logY);
    EXPECT_EQ(state.worldXMax, 10.0f);
    const std::string message =
        "DI,1,0;SR,0.750,1.500;PU,874,1756;LB*** Zero or negative data encountered. Plot "
        "aborted. ***\x03";
    EXPECT_EQ(Sent(), message);
    // This point is again not positive, yet the message must not repeat.
    graphics::MoveTo(0, 5);
    graphics::DrawTo(5, 5);
    graphics::DrawRelative(0.1f, 0.1f);
    graphics::DeviceMoveTo(100, 100);
    graphics::DeviceDrawTo(200, 200);
    EXPECT_EQ(Sent(), "") << "no second message and no lines";
    // In the replaced window (1, 1) is device (0, 0), and the label is raised by 42.
    graphics::DrawLabel(strings::CountedString(10, "A"), 1, 1, 1, 1);
    EXPECT_EQ(Sent(), "DI,1,0;SR,0.750,1.500;PU,0,42;LBA\x03");
    graphics::OpenPlot();
    EXPECT_FALSE(state.plotAborted) << "cleared when the next plot is opened";
}

TEST_F(Transforms, NonPositiveWindowBoundAborts) {
    OpenFilePlot(true, true);
    graphics::SetWorldWindow(0, 100, 1, 10);
    EXPECT_TRUE(state.plotAborted);
    // The replacement window spans one decade, so the scale is the full width, 5000 / 1.
    EXPECT_EQ(state.xSpan, 1.0f);
    EXPECT_EQ(state.xScale, 5000.0f);
}

} // namespace

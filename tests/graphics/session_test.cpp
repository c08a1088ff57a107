#include "graphics/graphics.h"
#include "plot_fixture.h"

namespace {

using graphics::state;

class ScreenSession : public plottest::PlotTest {
  protected:
    void Boot(const char* grdev) {
        platform::MachineConfig config;
        config.environment = {std::string("GRDEV=") + grdev};
        platform::bootMachine(config);
        platform::machine().setClock(std::make_unique<platform::ManualClock>());
        graphics::Reset();
    }
};

TEST_F(ScreenSession, GrdevChoosesTheAdapterOnce) {
    struct Case {
        const char* grdev;
        bool ega, hercules;
        int xMax, yMax;
    } cases[] = {{"e16", true, false, 639, 349}, {"h", false, true, 719, 347}};
    for (const Case& c : cases) {
        Boot(c.grdev);
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        EXPECT_EQ(state.egaMode, c.ega) << c.grdev;
        EXPECT_EQ(state.herculesMode, c.hercules) << c.grdev;
        EXPECT_EQ(state.deviceXMax, c.xMax);
        EXPECT_EQ(state.deviceYMax, c.yMax);
        EXPECT_TRUE(state.screenDevice);
        EXPECT_FLOAT_EQ(state.aspectRatio, 2.07f);
        EXPECT_EQ(state.clipRight, c.xMax) << "the clip rectangle is the whole device";
        state.deviceXMax = 1; // a second opening keeps the mode and sets the extents again
        graphics::OpenPlot();
        EXPECT_EQ(state.egaMode, c.ega);
        EXPECT_EQ(state.deviceXMax, c.xMax);
    }
}

} // namespace

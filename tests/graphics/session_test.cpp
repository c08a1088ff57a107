#include "graphics/graphics.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/board/board.h"
#include "platform/chips/serial_link.h"
#include "platform/chips/uart8250.h"
#include "platform/runtime/runtime.h"
#include "platform/video/display.h"
#include "plot_fixture.h"

#include <deque>
#include <string>

namespace {

using graphics::state;

class ScreenSession : public plottest::PlotTest {
  protected:
    // An EGA machine; grdev nullptr leaves GRDEV unset.
    void Boot(const char* grdev) {
        platform::MachineConfig config;
        if (grdev) config.environment = {std::string("GRDEV=") + grdev};
        StartMachine(config);
    }
};

TEST_F(ScreenSession, GrdevChoosesTheAdapterOnce) {
    struct Case {
        const char* grdev; // nullptr: not set
        bool ega, hercules, cga;
        int xMax, yMax;
    } cases[] = {
        {"e16", true, false, false, 639, 349},   {"h", false, true, false, 719, 347},
        {nullptr, false, false, true, 639, 199}, {"E", false, false, true, 639, 199},
        {"EGA", false, false, true, 639, 199},
    };
    for (const Case& c : cases) {
        Boot(c.grdev);
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        EXPECT_EQ(state.egaMode, c.ega) << (c.grdev ? c.grdev : "no GRDEV");
        EXPECT_EQ(state.herculesMode, c.hercules) << (c.grdev ? c.grdev : "no GRDEV");
        EXPECT_EQ(state.cgaMode, c.cga) << (c.grdev ? c.grdev : "no GRDEV");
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

// The screen plot ends at a key: the text page comes back, and Ctrl-C as that key ends the
// program after the switch.
TEST_F(ScreenSession, EndPlotWaitsForAKeyThenShowsText) {
    struct Case {
        uint16_t key;
        bool ends;
    } cases[] = {{platform::kEnterKey, false}, {0x2E03, true}};
    for (const Case& c : cases) {
        platform::MachineConfig config;
        config.adapter = platform::Adapter::Cga;
        StartMachine(config);
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        auto* displays = platform::machine().get<platform::DisplayRegistry>();
        ASSERT_NE(displays->shownGraphics(), nullptr);
        auto* keyboard = platform::machine().get<platform::KeyboardBios>();
        keyboard->push(c.key);
        keyboard->push(platform::kEnterKey);
        if (c.ends)
            EXPECT_THROW(graphics::EndPlot(), platform::ProgramExit);
        else
            graphics::EndPlot();
        EXPECT_EQ(displays->shownGraphics(), nullptr) << c.key;
        EXPECT_TRUE(crt::cga.textShown) << c.key;
        uint16_t left = 0;
        crt::WaitKey(left);
        EXPECT_EQ(left, 0x0D) << "one key taken";
    }
}

// A plotter on COM2 that answers each ENQ with "G" and each DC1 with its next reply line, and
// keeps what the PC sent.
class RepliesOnCom2 final : public platform::SerialLink {
  public:
    explicit RepliesOnCom2(std::deque<std::string> replies) : replies_(std::move(replies)) {}
    void transmit(uint8_t b) override {
        if (b != 0x05 && b != 0x11) sent += char(b);
        if (b == 0x05) deliver('G');
        if (b == 0x11 && !replies_.empty()) {
            for (char c : replies_.front() + "\r")
                deliver(uint8_t(c));
            replies_.pop_front();
        }
    }
    std::string sent;

  private:
    std::deque<std::string> replies_;
};

class PlotterOpening : public plottest::PlotTest {
  protected:
    RepliesOnCom2& Connect(std::deque<std::string> replies) {
        StartMachine({});
        auto link = std::make_unique<RepliesOnCom2>(std::move(replies));
        RepliesOnCom2& r = *link;
        platform::serialPort(platform::machine(), 2)->setLink(std::move(link));
        return r;
    }
};

// The P1/P2 reply sets the aspect ratio and the height of the scaling; the identification reply
// the pen count.
TEST_F(PlotterOpening, CornersAndModelFromTheReplies) {
    const std::string setUp = "\x1b.(\x1b.I58;5;71:\x1b.M;17:";
    struct Case {
        const char *corners, *model;
        int yMax, pens;
        const char* scaling;
    } cases[] = {
        {"250,596,10250,7796", "7475A", 3600, 6, "SC,0,5000,0,3600;"},
        {"0,0,10000,10000", "7470A", 5000, 2, "SC,0,5000,0,5000;"},
        {"250,7479,10250,279", "7440A", -3600, 8, "SC,0,5000,0,-3600;"}, // P2 below P1
        {"250,279,250,7479", "7475A", 3600, 6, "SC,0,5000,0,3600;"},     // no width: file corners
        {"OOPS", "7475A", 3600, 6, "SC,0,5000,0,3600;"},                 // file corners
    };
    for (const Case& c : cases) {
        RepliesOnCom2& plotter = Connect({"1024", c.corners, c.model});
        graphics::SelectDevice(graphics::kSerialPlotter);
        graphics::OpenPlot();
        EXPECT_EQ(state.deviceYMax, c.yMax) << c.corners;
        EXPECT_EQ(state.deviceLimit, 5010) << c.corners;
        EXPECT_EQ(state.penCount, c.pens) << c.corners;
        EXPECT_EQ(plotter.sent, setUp + "\x1b.L" + "OP;" + c.scaling + "PA;OI;") << c.corners;
        graphics::EndPlot();
    }
}

// The encoded device asks for the buffer size and P1/P2 in its own form, sends its scaling and
// its line type, and ends with the pen stored and lifted at the upper left corner.
TEST_F(PlotterOpening, EncodedDeviceOpensAndEnds) {
    RepliesOnCom2& plotter = Connect({"1024", "250,279,10250,7479"});
    graphics::SelectDevice(graphics::kEncodedPlotter);
    graphics::OpenPlot();
    EXPECT_EQ(state.deviceYMax, 3600);
    EXPECT_EQ(state.penCount, 8);
    graphics::EndPlot();
    EXPECT_EQ(plotter.sent, "\x1b.(\x1b.I58;5;71:\x1b.M;17:\x1b.L\x1b.G"
                            "~S\x64\x38\x20\x38\x50~Q"
                            "v@~V$p\x60@@8P|");
}

} // namespace

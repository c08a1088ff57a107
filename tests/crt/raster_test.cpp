/*
 * Draws on emulated Hercules, CGA and EGA machines and checks the screen bytes, the displayed
 * picture and the values sent to the display ports. Plot y counts upward from the bottom while
 * memory rows count from the top, so the top row is y = 347 on the Hercules card and y = 199 in
 * the CGA mode. Open boots a machine, selects the screen and opens the plot before any pixel is
 * drawn; tests that prepare text memory or watch the ports call Boot and do the rest themselves.
 * Drawing modes, clip, line counter and page state are global and carry over between calls within
 * a test.
 */
#include "crt/raster.h"
#include "graphics/plot_fixture.h"
#include "platform/host/screen_png.h"
#include "platform/runtime/runtime.h"
#include "platform/video/cga_card.h"
#include "platform/video/display.h"
#include "platform/video/hercules_card.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

using graphics::state;
using platform::Adapter;
using platform::FarPtr;

class RasterTest : public plottest::PlotTest {
  protected:
    // The environment strings reach the program through the machine's configuration, so a setting
    // such as GRDEV has to be given here, before the boot.
    void Boot(Adapter a, std::vector<std::string> environment = {}) {
        platform::MachineConfig config;
        config.adapter = a;
        config.environment = std::move(environment);
        StartMachine(config);
    }
    // Boots and opens a screen plot.
    void Open(Adapter a) {
        Boot(a);
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
    }
    static uint8_t Byte(uint16_t segment, uint16_t offset) {
        return platform::machine().mem.read8(FarPtr{segment, offset});
    }
    // Reads the graphics page; offsets follow the interleaved layout of the card in use.
    static uint8_t Screen(uint16_t offset) { return Byte(crt::kRasterSegment, offset); }
    // Null while the display shows text, which is how the page tests tell the two pages apart.
    static platform::GraphicsAdapter* Shown() {
        return platform::machine().get<platform::DisplayRegistry>()->shownGraphics();
    }
};

// A frame, a solid diagonal, a dashed line and a label drawn through the plot core; the picture
// on the display is compared as a PNG.
TEST_F(RasterTest, SmallDrawingOnEachAdapter) {
    struct Case {
        Adapter adapter;
        const char* golden;
    } cases[] = {{Adapter::Hercules, "tests/crt/golden/drawing_hercules.png"},
                 {Adapter::Cga, "tests/crt/golden/drawing_cga.png"},
                 {Adapter::Ega, "tests/crt/golden/drawing_ega_cga_mode.png"}};
    for (const Case& c : cases) {
        // Restarts the machine for each adapter, so no picture carries over.
        Open(c.adapter);
        graphics::DeviceMoveTo(0, 0);
        // The corners come from the device limits, so the same drawing fits both resolutions.
        graphics::DeviceDrawTo(state.deviceXMax, 0);
        graphics::DeviceDrawTo(state.deviceXMax, state.deviceYMax);
        graphics::DeviceDrawTo(0, state.deviceYMax);
        graphics::DeviceDrawTo(0, 0);
        graphics::DeviceDrawTo(state.deviceXMax, state.deviceYMax);
        graphics::SetLineType(2);
        graphics::DeviceMoveTo(20, state.deviceYMax - 20);
        graphics::DeviceDrawTo(state.deviceXMax - 20, 20);
        // Back to the solid type, or the label's strokes would be dashed too.
        graphics::SetLineType(0);
        graphics::DrawLabel(strings::CountedString(20, "SPUR 1x2"), 2, 8, 2, 1);
        platform::GraphicsAdapter* shown = Shown();
        // Stops the test here, since the pointer is used in the next check.
        ASSERT_NE(shown, nullptr) << c.golden;
        EXPECT_TRUE(testsupport::MatchesGoldenPicture(
            c.golden, platform::screenPicturePng(shown->picture())));
    }
}

TEST_F(RasterTest, PixelAddressing) {
    struct Case {
        Adapter adapter;
        int16_t x, y;
        uint16_t offset;
        uint8_t mask;
    } cases[] = {
        {Adapter::Hercules, 0, 347, 0x0000, 0x80}, // top row, leftmost pixel
        {Adapter::Hercules, 9, 346, 0x2001, 0x40}, // row 1: bank 1
        {Adapter::Hercules, 719, 0, 0x6000 + 90 * 86 + 89, 0x01},
        {Adapter::Cga, 0, 199, 0x0000, 0x80},
        {Adapter::Cga, 9, 198, 0x2001, 0x40},
        {Adapter::Cga, 639, 0, 0x2000 + 80 * 99 + 79, 0x01},
    };
    for (const Case& c : cases) {
        Open(c.adapter);
        crt::PutPixel(c.x, c.y);
        EXPECT_EQ(Screen(c.offset), c.mask) << c.x << "," << c.y;
        // The offset functions take rows from the top, so y is turned round with each card's own
        // height. One of the two must agree; the other works with a row that has no meaning for
        // the card in use.
        EXPECT_EQ(crt::HerculesPixelOffset(c.x, uint16_t(347 - c.y)) == c.offset ||
                      crt::CgaPixelOffset(c.x, uint16_t(199 - c.y)) == c.offset,
                  true);
    }
}

TEST_F(RasterTest, PixelModesAndClip) {
    Open(Adapter::Cga);
    crt::PutPixel(3, 199);
    // Pixel 3 of the byte is 80h shifted right by 3.
    EXPECT_EQ(Screen(0), 0x10);
    state.xorMode = true;
    crt::PutPixel(3, 199);
    crt::PutPixel(4, 199);
    EXPECT_EQ(Screen(0), 0x08) << "xor takes the set pixel away and sets the next";
    crt::HorizontalLine(4, 199, 4); // a run of one pixel is a PutPixel: xor again
    EXPECT_EQ(Screen(0), 0x00);
    state.xorMode = false;
    // With xor off again the run sets all eight pixels, giving FFh for the erase checks to start
    // from.
    crt::HorizontalLine(0, 199, 7);
    state.eraseMode = true;
    crt::PutPixel(1, 199);
    EXPECT_EQ(Screen(0), 0xBF);
    // The mask for pixels 2 to 5 is 3Ch; BFh without it leaves 83h.
    crt::HorizontalLine(2, 199, 5);
    EXPECT_EQ(Screen(0), 0x83) << "an erasing run clears";
    state.eraseMode = false;
    // Both axes are limited to 10 to 20. The points that follow lie one step left, right and
    // above, and the short run lies below.
    crt::SetDriverClip(10, 20, 10, 20);
    crt::PutPixel(9, 10);
    crt::PutPixel(21, 10);
    crt::PutPixel(10, 21);
    crt::VerticalLine(15, 5, 5);
    // y = 10 is row 199 - 10 = 189. This has to be read before the pixel at 10, 10 is drawn,
    // because x = 9 and x = 10 share a byte.
    EXPECT_EQ(Screen(crt::CgaPixelOffset(9, 189)), 0);
    EXPECT_EQ(Screen(crt::CgaPixelOffset(21, 189)), 0);
    EXPECT_EQ(Screen(crt::CgaPixelOffset(10, 178)), 0);
    EXPECT_EQ(Screen(crt::CgaPixelOffset(15, 194)), 0) << "a one-pixel run is clipped";
    // The corner itself is drawn: the limits belong to the window.
    crt::PutPixel(10, 10);
    EXPECT_EQ(Screen(crt::CgaPixelOffset(10, 189)), 0x20);
}

TEST_F(RasterTest, HorizontalRuns) {
    Open(Adapter::Cga);
    crt::HorizontalLine(5, 199, 20);
    // From x = 5 to 20: pixels 5 to 7 of the first byte, the whole second byte, and 16 to 20 in
    // the third.
    EXPECT_EQ(Screen(0), 0x07);
    EXPECT_EQ(Screen(1), 0xFF);
    EXPECT_EQ(Screen(2), 0xF8);
    EXPECT_EQ(Screen(3), 0x00);
    crt::HorizontalLine(10, 100, 3);
    const uint16_t row = crt::CgaPixelOffset(0, 99);
    EXPECT_EQ(Screen(row), 0x1F);
    EXPECT_EQ(Screen(row + 1), 0xE0) << "the ends in either order: x = 3 to 10";
    // The full width, with no partial byte at either end: y = 50 is row 149, and all 80 bytes must
    // be filled.
    crt::HorizontalLine(0, 50, 639);
    for (uint16_t i = 0; i < 80; ++i)
        ASSERT_EQ(Screen(crt::CgaPixelOffset(0, 149) + i), 0xFF);
}

TEST_F(RasterTest, VerticalRunCrossesTheBanks) {
    Open(Adapter::Hercules);
    crt::VerticalLine(8, 347 - 2, 347 - 5); // screen rows 2 to 5
    // Rows 2 and 3 are the first lines of banks 2 and 3; x = 8 is the top bit of byte 1.
    EXPECT_EQ(Screen(0x4000 + 1), 0x80);
    EXPECT_EQ(Screen(0x6000 + 1), 0x80);
    EXPECT_EQ(Screen(90 + 1), 0x80) << "bank 3 goes on in bank 0 of the next four rows";
    EXPECT_EQ(Screen(0x2000 + 90 + 1), 0x80);
    // Row 6, the first one past the run, stays dark.
    EXPECT_EQ(Screen(0x4000 + 90 + 1), 0x00);
    Open(Adapter::Cga);
    // Rows 0, 1 and 2: bank 0, bank 1, then bank 0 again one line of 80 bytes further.
    crt::VerticalLine(0, 199, 197);
    EXPECT_EQ(Screen(0), 0x80);
    EXPECT_EQ(Screen(0x2000), 0x80);
    EXPECT_EQ(Screen(80), 0x80);
}

// Style 1 draws every second step; the count goes on from one line to the next.
TEST_F(RasterTest, LineStyleCounterAcrossLines) {
    Open(Adapter::Cga);
    crt::ResetLineStyle();
    // The counter goes up before a step is drawn, and the start point itself is not drawn. From 0
    // the three steps count 1, 2, 3; the even one falls on x = 2, mask 20h.
    crt::StepLine(1, 0, 199, 3, 0, -1, 1, 0, 1, -1); // steps to x = 1, 2, 3
    EXPECT_EQ(Screen(0), 0x20) << "only the 2nd step";
    EXPECT_EQ(crt::lineStyleCounter, 3);
    crt::StepLine(1, 8, 199, 3, 0, -1, 1, 0, 1, -1); // x = 9, 10, 11: counter 4, 5, 6
    // Counters 4 and 6 are even, so x = 9 and x = 11 are set: 40h + 10h.
    EXPECT_EQ(Screen(1), 0x50);
    crt::lineStyleCounter = 0xFFFF;
    crt::StepLine(3, 16, 199, 4, 0, -2, 1, 0, 1, -1); // counter wraps to 0 at the first step
    // Style 3 draws one step in four here: of counters 0, 1, 2, 3 just the first is set, at x =
    // 17.
    EXPECT_EQ(Screen(2), 0x40);
    EXPECT_EQ(crt::lineStyleCounter, 3);
}

TEST_F(RasterTest, CgaPagesKeepPictureAndText) {
    Boot(Adapter::Cga);
    // Written before the plot opens, so it is part of the text that opening saves. Text and
    // picture share the CGA's one memory, and each page must be copied away before the other can
    // use it.
    crt::WriteAttrTextAt(0, 0, strings::CountedString(5, "ASKED"), 0x07);
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    ASSERT_NE(Shown(), nullptr);
    crt::PutPixel(0, 199);
    crt::ShowTextPage();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Byte(0xB800, 0), 'A') << "the text page is back";
    // Changes the visible page without the saved copy knowing of it.
    crt::WriteAttrTextAt(0, 0, strings::CountedString(5, "LATER"), 0x07);
    crt::ShowTextPage();
    EXPECT_EQ(Byte(0xB800, 0), 'A') << "a second switch puts the saved copy back";
    crt::ShowGraphicsPage();
    EXPECT_NE(Shown(), nullptr);
    EXPECT_EQ(Screen(0), 0x80) << "the picture is back";
    EXPECT_FALSE(crt::cga.textShown);
    EXPECT_EQ(crt::cga.modeControlCopy, 0x1E);
    // A repeated request must not copy anything over the picture already in memory.
    crt::ShowGraphicsPage();
    EXPECT_NE(Shown(), nullptr) << "asked for again, the page stays visible";
    EXPECT_EQ(Screen(0), 0x80);
    crt::CgaShowGraphics();
    EXPECT_NE(Shown(), nullptr) << "the printout's own switch keeps the chart on the display";
    EXPECT_EQ(Screen(0), 0x80);
    EXPECT_EQ(crt::cga.modeControlCopy, 0x1E);
}

TEST_F(RasterTest, EgaHardwareSwitchesThroughTheBios) {
    Boot(Adapter::Ega);
    // Noted before the plot opens, because a BIOS mode setting sends the cursor home.
    crt::SetCursor(5, 7);
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    // The mode found at opening, kept so that ShowTextPage can return to it.
    EXPECT_EQ(crt::cga.textModeNumber, 3);
    EXPECT_NE(Shown(), nullptr);
    // The last pixel of the last row, in the odd bank, so the check further down covers the far
    // end of the restored picture.
    crt::PutPixel(639, 0);
    crt::ShowTextPage();
    EXPECT_EQ(Shown(), nullptr);
    // The BIOS keeps the current video mode at 40:49h: 3 is colour text, 6 is 640 by 200 graphics.
    EXPECT_EQ(platform::machine().mem.read8(FarPtr{0x40, 0x49}), 3);
    uint16_t row = 0, col = 0;
    crt::GetCursor(row, col);
    EXPECT_EQ(row, 5);
    EXPECT_EQ(col, 7) << "the cursor of the text page comes back after the mode setting";
    crt::ShowGraphicsPage();
    EXPECT_EQ(platform::machine().mem.read8(FarPtr{0x40, 0x49}), 6);
    EXPECT_EQ(Screen(0x2000 + 80 * 99 + 79), 0x01);
    // Bits 4 and 5 name the initial display; 20h is 80-column colour.
    EXPECT_EQ(platform::machine().mem.read8(platform::kEquipmentWord.linear()) & 0x30, 0x20);
}

TEST_F(RasterTest, HerculesPagesKeepThePicture) {
    Open(Adapter::Hercules);
    crt::PutPixel(0, 347);
    // Goes to offset 0 of the text segment, while the pixel went to offset 0 of the graphics
    // segment, so an overlap would spoil one of the two.
    crt::WriteAttrTextAt(0, 0, strings::CountedString(1, "Q"), 0x07);
    crt::ShowTextPage();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(Byte(0xB000, 0), 'Q');
    crt::ShowGraphicsPage();
    EXPECT_NE(Shown(), nullptr);
    EXPECT_EQ(Screen(0), 0x80);
    EXPECT_EQ(Byte(0xB000, 0), 'Q') << "the pages do not overlap";
}

// Without GRDEV the hardware decides; a monochrome card whose memory repeats every 4 KB is no
// Hercules card.
TEST_F(RasterTest, AdapterDetectionOnEachMachine) {
    struct Case {
        Adapter adapter;
        bool hercules, cga;
        int16_t displays;
    } cases[] = {
        {Adapter::Hercules, true, false, 2}, {Adapter::Cga, false, true, 1},
        {Adapter::Ega, false, true, 1},      {Adapter::CgaMono, false, true, 2},
        {Adapter::EgaMono, false, true, 1},
    };
    for (const Case& c : cases) {
        Open(c.adapter);
        EXPECT_EQ(state.herculesMode, c.hercules) << int(c.adapter);
        EXPECT_EQ(state.cgaMode, c.cga) << int(c.adapter);
        // The EGA is driven in its CGA-compatible mode, so this flag stays off on that machine as
        // well.
        EXPECT_FALSE(state.egaMode);
        EXPECT_EQ(crt::CountDisplays(), c.displays) << int(c.adapter);
        EXPECT_NE(Shown(), nullptr) << int(c.adapter);
    }
}

// The machines with a monochrome display beside the colour one start on the monochrome display:
// beside a plain CGA graphics and text stay on their own displays; on an EGA the text page moves
// to B000h.
TEST_F(RasterTest, MonochromeTextDisplayBesideTheColourOne) {
    struct Case {
        Adapter adapter;
        bool dualDisplay, monoText;
        int16_t displays;
    } cases[] = {{Adapter::CgaMono, true, false, 2}, {Adapter::EgaMono, false, true, 1}};
    for (const Case& c : cases) {
        Boot(c.adapter);
        platform::Memory& mem = platform::machine().mem;
        // A mark in monochrome text memory, placed before the plot opens so that a save made then
        // will contain it.
        mem.write8(FarPtr{0xB000, 0}.linear(), 'M');
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        EXPECT_TRUE(state.cgaMode);
        EXPECT_EQ(crt::cga.dualDisplay, c.dualDisplay) << int(c.adapter);
        EXPECT_EQ(crt::cga.monoText, c.monoText) << int(c.adapter);
        EXPECT_EQ(crt::CountDisplays(), c.displays) << int(c.adapter);
        // 30h means a monochrome display. Mode 6 needs the colour setting for a moment, and the
        // program's later text output relies on the old value.
        EXPECT_EQ(mem.read8(platform::kEquipmentWord.linear()) & 0x30, 0x30)
            << "the equipment byte is put back after mode 6";
        // Overwrites the mark while the plot is open; what EndPlot leaves here shows whether a
        // saved page was copied back.
        mem.write8(FarPtr{0xB000, 0}.linear(), 'X');
        graphics::EndPlot();
        EXPECT_EQ(Byte(0xB000, 0), c.monoText ? 'M' : 'X')
            << "only the EGA brings its saved monochrome text back";
    }
}

using Writes = std::vector<std::pair<uint16_t, uint8_t>>;

// Keeps the writes to the display ports and passes every access on to the card behind them.
class PortWrites final : public platform::PortDevice {
  public:
    // Takes over the listed ports from the card, so a port missing from the list is not recorded.
    // The card is held by reference and belongs to the running machine; this object has to be gone
    // before that machine is replaced or shut down.
    PortWrites(platform::PortDevice& card, std::vector<uint16_t> ports)
        : card_(card), ports_(std::move(ports)) {
        platform::machine().ports.attach(*this);
    }
    // Gives the ports back to the card, in this order so that the two are not attached together.
    ~PortWrites() override {
        platform::machine().ports.detach(*this);
        platform::machine().ports.attach(card_);
    }
    std::vector<uint16_t> ports() const override { return ports_; }
    // Reads are passed on but not recorded, so the expected lists hold writes alone.
    uint8_t in(uint16_t port) override { return card_.in(port); }
    // The card still receives the value; without that, detection and page switching would not work
    // as on the bare machine.
    void out(uint16_t port, uint8_t value) override {
        written.push_back({port, value});
        card_.out(port, value);
    }
    Writes written;

  private:
    platform::PortDevice& card_;
    std::vector<uint16_t> ports_;
};

// The 16 controller registers, index then value, in order 0 to 15.
Writes ControllerLoad(uint16_t index, const std::array<uint8_t, 16>& regs) {
    // Gives 32 writes: with index port 3B4h, register 0 is 3B4h = 0 followed by 3B5h = regs[0],
    // and so on up to register 15.
    Writes w;
    for (uint8_t i = 0; i < 16; ++i) {
        w.push_back({index, i});
        w.push_back({uint16_t(index + 1), regs[i]});
    }
    return w;
}

// Appends the parts in argument order, which matters because the comparisons check the sequence as
// well as the values.
template <class... Parts> Writes Joined(const Parts&... parts) {
    Writes w;
    (w.insert(w.end(), parts.begin(), parts.end()), ...);
    return w;
}

// Ten values are listed; the array fills registers 10 to 15 with 0, and those zeros are expected
// on the port too.
const std::array<uint8_t, 16> kHerculesGraphics = {0x37, 0x2D, 0x2F, 0x08, 0x57,
                                                   0x0C, 0x57, 0x57, 0x02, 0x03};
// Twelve values here and in the two CGA tables, so registers 12 to 15 are expected as 0.
const std::array<uint8_t, 16> kHerculesText = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06,
                                               0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
const std::array<uint8_t, 16> kCgaGraphics = {0x38, 0x28, 0x2D, 0x0A, 0x7F, 0x06,
                                              0x64, 0x70, 0x02, 0x01, 0x06, 0x07};
const std::array<uint8_t, 16> kCgaText = {0x71, 0x50, 0x5A, 0x0A, 0x1F, 0x06,
                                          0x19, 0x1C, 0x02, 0x07, 0x06, 0x07};

// The probe of the cursor register, the opening and both page switches, port by port.
TEST_F(RasterTest, HerculesPortWrites) {
    Boot(Adapter::Hercules);
    // Attached after the boot, which creates the card, and before SelectDevice, so that the
    // detection probe is recorded as well.
    PortWrites spy(*platform::machine().get<platform::HerculesCard>(),
                   {0x3B4, 0x3B5, 0x3B8, 0x3BF});
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    // The probe selects register 0Fh, writes 5Ah and then puts 0 there. A2h and AAh differ by 08h,
    // the video enable bit: the picture is off while the controller is loaded and comes on last.
    EXPECT_EQ(spy.written, Joined(Writes{{0x3B4, 0x0F}, {0x3B5, 0x5A}, {0x3B5, 0x00}},
                                  Writes{{0x3BF, 0x03}, {0x3BF, 0x03}, {0x3B8, 0xA2}},
                                  ControllerLoad(0x3B4, kHerculesGraphics), Writes{{0x3B8, 0xAA}}));
    // Emptied before each switch, so the next comparison sees that switch alone.
    spy.written.clear();
    crt::ShowTextPage();
    // The same order for text: 20h with the video off, the registers, then 28h with it on.
    EXPECT_EQ(spy.written, Joined(Writes{{0x3B8, 0x20}}, ControllerLoad(0x3B4, kHerculesText),
                                  Writes{{0x3B8, 0x28}}));
    spy.written.clear();
    crt::ShowGraphicsPage();
    EXPECT_EQ(spy.written, Joined(Writes{{0x3BF, 0x03}, {0x3B8, 0xA2}},
                                  ControllerLoad(0x3B4, kHerculesGraphics), Writes{{0x3B8, 0xAA}}));
}

TEST_F(RasterTest, CgaPortWrites) {
    Boot(Adapter::Cga);
    // 3BFh is in the list although the card is a CGA, because opening the plot writes 0 there.
    PortWrites spy(*platform::machine().get<platform::CgaCard>(),
                   {0x3BF, 0x3D4, 0x3D5, 0x3D8, 0x3D9});
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    // Shared by the opening and the later return to graphics, which must send the same sequence.
    // 25h turns the text picture off, 16h sets graphics still dark, and 1Eh adds the enable bit
    // 08h at the end.
    const Writes toGraphics = Joined(Writes{{0x3D8, 0x25}}, ControllerLoad(0x3D4, kCgaGraphics),
                                     Writes{{0x3D8, 0x16}, {0x3D9, 0x3F}, {0x3D8, 0x1E}});
    EXPECT_EQ(spy.written, Joined(Writes{{0x3D4, 0x0F}, {0x3D5, 0x5A}, {0x3D5, 0x00}},
                                  Writes{{0x3BF, 0x00}}, toGraphics));
    spy.written.clear();
    crt::ShowTextPage();
    // The reverse way: 16h is the graphics value without its enable bit, and 2Dh is 25h with it.
    EXPECT_EQ(spy.written,
              Joined(Writes{{0x3D8, 0x16}, {0x3D9, 0x00}}, ControllerLoad(0x3D4, kCgaText),
                     Writes{{0x3D8, 0x25}, {0x3D8, 0x2D}}));
    spy.written.clear();
    crt::ShowGraphicsPage();
    EXPECT_EQ(spy.written, toGraphics);
}

TEST_F(RasterTest, HerculesRequestedWithoutTheCard) {
    Boot(Adapter::Cga, {"GRDEV=h"});
    // Selecting the device has to succeed even here; the missing card ends the program when the
    // plot is opened.
    graphics::SelectDevice(graphics::kScreen);
    EXPECT_THROW(graphics::OpenPlot(), platform::ProgramExit);
}

} // namespace

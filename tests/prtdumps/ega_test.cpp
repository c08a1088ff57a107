// The EGA colour driver on an EGA machine with GRDEV=E16: pixels and stepped lines on the planes
// and in the shadow raster, the redraw, the page switches and the restored video state.
#include "MEMMGR/MEMMGR.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/dos/dos.h"
#include "platform/host/screen_png.h"
#include "platform/video/ega_card.h"
#include "prtdumps/ega.h"
#include "support/golden.h"
#include "support/units.h"
#include "system/IOUNIT.h"
#include "system/timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::FarPtr;

constexpr uint32_t kShadowBytes = 112000;

class EgaDriverTest : public testing::Test {
  protected:
    void SetUp() override { Start(platform::Adapter::Ega); }
    void TearDown() override { platform::shutdownMachine(); }

    void Start(platform::Adapter adapter) {
        platform::MachineConfig c;
        c.adapter = adapter;
        c.environment = {"GRDEV=E16"};
        platform::bootMachine(c);
        platform::machine().setClock(std::make_unique<platform::ManualClock>());
        testsupport::ResetUnits();
        graphics::GraphicsInit(1);
        card = platform::egaCard(platform::machine());
        ASSERT_NE(card, nullptr);
    }
    void OpenScreenPlot() {
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        ASSERT_TRUE(graphics::state.egaMode);
    }
    static platform::Memory& Mem() { return platform::machine().mem; }
    static uint32_t Shadow() { return graphics::state.egaRaster.linear(); }
    static uint8_t ShadowByte(uint32_t i) { return Mem().read8(Shadow() + i); }
    static std::string ShadowBytes() {
        std::string s(kShadowBytes, '\0');
        Mem().copyOut(Shadow(), s.data(), s.size());
        return s;
    }
    // The colour of pixel (x, y) in the planes and in the shadow.
    uint8_t ScreenColour(int x, int y) const {
        return card->planes.colourAt(uint16_t(80 * (349 - y) + x / 8), x % 8);
    }
    static uint8_t ShadowColour(int x, int y) {
        uint8_t b = ShadowByte(uint32_t(320 * y + x / 2));
        return x % 2 ? b >> 4 : b & 0x0F;
    }
    // Every pixel of the screen has the colour the shadow holds for it.
    void ExpectScreenMatchesShadow() const {
        int differences = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x)
                differences += ScreenColour(x, y) != ShadowColour(x, y);
        EXPECT_EQ(differences, 0);
    }

    platform::EgaCard* card = nullptr;
};

TEST_F(EgaDriverTest, PixelsAtTheCornersOfScreenAndShadow) {
    OpenScreenPlot();
    prtdumps::EgaPutPixel(0, 0, 15);
    EXPECT_EQ(ScreenColour(0, 0), 15);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(card->planes.plane(p, 80 * 349), 0x80) << p;
    EXPECT_EQ(ShadowByte(0), 0x0F);

    Mem().write8(Shadow() + 111680, 0x03);
    prtdumps::EgaPutPixel(1, 349, 5);
    EXPECT_EQ(ShadowByte(111680), 0x53);
    EXPECT_EQ(card->planes.plane(0, 0), 0x40);
    EXPECT_EQ(card->planes.plane(1, 0), 0x00);
    EXPECT_EQ(card->planes.plane(2, 0), 0x40);
    EXPECT_EQ(card->planes.plane(3, 0), 0x00);

    // A pixel leaves its neighbours in the same byte alone, on the screen and in the shadow.
    prtdumps::EgaPutPixel(2, 349, 9);
    EXPECT_EQ(ScreenColour(1, 349), 5);
    EXPECT_EQ(ScreenColour(2, 349), 9);
    EXPECT_EQ(ShadowByte(111681), 0x09);
    // The driver leaves write mode 2 and the bit mask index selected.
    EXPECT_EQ(card->gc[platform::EgaGraphicsController::kMode] & 3, 2);
    EXPECT_EQ(card->gc.index, 8);
    EXPECT_EQ(card->gc[platform::EgaGraphicsController::kDataRotate], 0);
}

TEST_F(EgaDriverTest, XorTwiceRestoresAndEraseWritesColourZero) {
    OpenScreenPlot();
    graphics::SelectPen(3, 0); // colour 13
    graphics::DeviceMoveTo(10, 10);
    graphics::DeviceDrawTo(300, 200);
    const std::string before = ShadowBytes();
    graphics::SelectPen(6, 0); // colour 10
    graphics::SetXorMode(true);
    graphics::DeviceMoveTo(0, 300);
    graphics::DeviceDrawTo(639, 5);
    EXPECT_NE(ShadowBytes(), before);
    ExpectScreenMatchesShadow();
    graphics::DeviceMoveTo(0, 300);
    graphics::DeviceDrawTo(639, 5);
    EXPECT_EQ(ShadowBytes(), before);
    ExpectScreenMatchesShadow();
    graphics::SetXorMode(false);

    graphics::SetEraseMode(true);
    graphics::DeviceMoveTo(10, 10);
    graphics::DeviceDrawTo(300, 200);
    graphics::SetEraseMode(false);
    EXPECT_EQ(ShadowBytes(), std::string(kShadowBytes, '\0'));
    ExpectScreenMatchesShadow();
}

TEST_F(EgaDriverTest, VerticalLineCrossesTheShadowSegmentBoundary) {
    OpenScreenPlot();
    graphics::SelectPen(4, 0); // colour 12
    graphics::DeviceMoveTo(5, 0);
    graphics::DeviceDrawTo(5, 349);
    for (int y = 0; y < 350; ++y) {
        ASSERT_EQ(ShadowColour(5, y), 12) << y;
        ASSERT_EQ(ShadowColour(4, y), 0) << y;
        ASSERT_EQ(ScreenColour(5, y), 12) << y;
    }
    // And back down, with the subtraction borrowing across the boundary.
    graphics::SelectPen(7, 0);
    graphics::DeviceMoveTo(6, 349);
    graphics::DeviceDrawTo(6, 0);
    for (int y = 0; y < 350; ++y)
        ASSERT_EQ(ShadowColour(6, y), 9) << y;
    ExpectScreenMatchesShadow();
}

TEST_F(EgaDriverTest, DashedLinesTestTheCounterBeforeItAdvances) {
    OpenScreenPlot();
    crt::lineStyleCounter = 0;
    // Eight steps right of (100, 50) with style 1: steps 1, 3, 5, 7 are drawn.
    prtdumps::EgaStepLine(1, 100, 50, 8, 0, -4, 1, 0, 1, 1, 14);
    std::string drawn;
    for (int x = 101; x <= 108; ++x)
        drawn += ShadowColour(x, 50) ? '#' : '.';
    EXPECT_EQ(drawn, "#.#.#.#.");
    EXPECT_EQ(crt::lineStyleCounter, 8);
    ExpectScreenMatchesShadow();
    prtdumps::EgaStepLine(0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 14);
    EXPECT_EQ(crt::lineStyleCounter, 8) << "a count of 0 draws nothing";
}

TEST_F(EgaDriverTest, RedrawOfABlankShadowWritesNothing) {
    OpenScreenPlot();
    card->planes.setPlane(1, 1234, 0xAA);
    prtdumps::EgaRedraw(graphics::state.egaRaster, 0, 350);
    EXPECT_EQ(card->planes.plane(1, 1234), 0xAA);
    EXPECT_EQ(card->planes.plane(0, 1234), 0x00);
}

// A small plot through the plot core: frame, lines in several pens, a label.
void DrawSmallPlot() {
    graphics::SelectDevice(graphics::kScreen);
    graphics::OpenPlot();
    graphics::DrawDeviceFrame();
    graphics::SetWorldWindow(0, 10, 0, 10);
    for (int16_t pen = 1; pen <= 6; ++pen) {
        graphics::SelectPen(pen, 0);
        graphics::MoveTo(1, float(pen));
        graphics::DrawTo(9, float(pen) + 2.5f);
    }
    graphics::SelectPen(9, 0);
    graphics::SetLineType(2);
    graphics::MoveTo(5, 0.5f);
    graphics::DrawTo(5, 9.5f);
    graphics::SetLineType(0);
    graphics::SelectPen(2, 0);
    graphics::DrawLabel(strings::CountedString(9, "EGA 16 C."), 5, 9, 2, 5);
}

TEST_F(EgaDriverTest, SmallPlotPicture) {
    DrawSmallPlot();
    ExpectScreenMatchesShadow();
    EXPECT_TRUE(testsupport::MatchesGoldenPicture("tests/prtdumps/golden/small_plot.png",
                                                  platform::screenPicturePng(card->picture())));
    EXPECT_TRUE(
        testsupport::MatchesGolden("tests/prtdumps/golden/small_plot.shadow", ShadowBytes()));
}

TEST_F(EgaDriverTest, TextPageAndPictureSurviveThePageSwitches) {
    crt::WriteTextAt(3, 7, strings::CountedString(5, "Hello"));
    crt::SetCursor(4, 12);
    std::string text(4000, '\0');
    Mem().copyOut(FarPtr{0xB800, 0}.linear(), text.data(), text.size());

    DrawSmallPlot();
    const platform::ScreenPicture picture = card->picture();
    const std::string shadow = ShadowBytes();

    crt::ShowTextPage();
    EXPECT_FALSE(graphics::state.graphicsShown);
    EXPECT_FALSE(card->graphicsShown());
    std::string after(4000, '\0');
    Mem().copyOut(FarPtr{0xB800, 0}.linear(), after.data(), after.size());
    EXPECT_EQ(after, text);
    uint16_t row = 0, col = 0;
    crt::GetCursor(row, col);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 12);
    crt::ShowTextPage(); // already shown: nothing happens

    crt::WriteTextAt(10, 0, strings::CountedString(8, "Question"));
    crt::ShowGraphicsPage();
    EXPECT_TRUE(card->graphicsShown());
    EXPECT_EQ(card->picture().pixels, picture.pixels);
    EXPECT_EQ(ShadowBytes(), shadow);
    crt::ShowGraphicsPage(); // already shown: nothing happens
    EXPECT_EQ(card->picture().pixels, picture.pixels);

    crt::ShowTextPage();
    Mem().copyOut(FarPtr{0xB800, 0}.linear(), after.data(), after.size());
    EXPECT_EQ(after.substr(10 * 160, 16), std::string("Q\x07u\x07"
                                                      "e\x07s\x07t\x07i\x07o\x07n\x07"));
}

// A new plot clears the whole shadow, both halves, and starts again with pen 1 in colour 15;
// the page switches keep the shadow.
TEST_F(EgaDriverTest, OpeningAPlotClearsTheShadowAndStartsWithPenOne) {
    OpenScreenPlot();
    graphics::SelectPen(5, 0);
    EXPECT_EQ(graphics::state.screenColour, 11);
    for (uint32_t at : {0u, 55999u, 56000u, 111999u})
        Mem().write8(Shadow() + at, 0x77);
    crt::ShowTextPage();
    crt::ShowGraphicsPage();
    EXPECT_EQ(ShadowByte(111999), 0x77);
    crt::ShowTextPage();
    graphics::OpenPlot();
    EXPECT_EQ(ShadowBytes(), std::string(kShadowBytes, '\0'));
    EXPECT_TRUE(graphics::state.graphicsShown);
    EXPECT_TRUE(card->graphicsShown());
    EXPECT_EQ(graphics::state.currentPen, 1);
    EXPECT_EQ(graphics::state.screenColour, 15);
    EXPECT_EQ(graphics::state.penCount, 15);
}

TEST_F(EgaDriverTest, VideoModeAndEquipmentByteRestoredOnClose) {
    for (auto adapter : {platform::Adapter::Ega, platform::Adapter::EgaMono}) {
        SCOPED_TRACE(adapter == platform::Adapter::Ega ? "ega" : "ega+mono");
        Start(adapter);
        platform::Registers r;
        r.ax = 0x0F00;
        platform::machine().interrupt(0x10, r);
        const uint8_t mode = r.al();
        const uint8_t equipment = Mem().read8(0x410);
        OpenScreenPlot();
        EXPECT_EQ(Mem().read8(0x449), 0x10);
        EXPECT_EQ(Mem().read8(0x410) & 0x30, 0x20) << "80x25 colour while the screen is open";
        EXPECT_EQ(Mem().read8(0x410) & 0xCF, equipment & 0xCF);
        prtdumps::CloseEgaScreen();
        EXPECT_EQ(Mem().read8(0x410), equipment);
        EXPECT_EQ(Mem().read8(0x449), mode);
        EXPECT_EQ(card->gc[platform::EgaGraphicsController::kMode] & 3, 0);
        EXPECT_FALSE(card->graphicsShown());
        platform::shutdownMachine();
    }
    Start(platform::Adapter::Ega);
}

// With too little memory for both EGA buffers the one obtained goes back to DOS and the EGA is
// used in its 640x200 mode, whose driver takes only its own two copies.
TEST_F(EgaDriverTest, ShortMemoryReleasesTheEgaBlockAndFallsBackToTwoColours) {
    constexpr uint32_t kCgaParagraphs = (1025 + 1) + (251 + 1); // image and text copy, headers
    for (uint16_t room : {uint16_t(7101), uint16_t(6000)}) {
        SCOPED_TRACE(room == 7101 ? "raster fits, text copy does not" : "raster does not fit");
        Start(platform::Adapter::Ega);
        // The clock moves at every busy-wait poll, so the wait after the mode 6 set ends.
        platform::machine().setClock(std::make_unique<platform::ManualClock>(0, 1000));
        platform::DosArena& arena = platform::machine().get<platform::Dos>()->arena();
        // A filler block (plus its header paragraph) leaves a largest block of room paragraphs.
        ASSERT_EQ(arena.allocate(uint16_t(arena.largestFree() - room - 1)).error, 0);
        ASSERT_EQ(arena.largestFree(), room);
        graphics::SelectDevice(graphics::kScreen);
        graphics::OpenPlot();
        EXPECT_FALSE(graphics::state.egaMode);
        EXPECT_TRUE(graphics::state.cgaMode);
        EXPECT_TRUE(graphics::state.egaRaster.isNil());
        EXPECT_TRUE(graphics::state.textSave.isNil());
        EXPECT_EQ(graphics::state.deviceYMax, 199);
        EXPECT_EQ(arena.largestFree(), room - kCgaParagraphs);
    }
}

// Sits between the CPU and the card and writes down the graphics controller port writes and the
// display memory accesses in the order they happen.
class BusRecorder final : public platform::PortDevice, public platform::MemoryWindow {
  public:
    explicit BusRecorder(platform::EgaCard& card) : card_(card) {
        platform::machine().ports.attach(*this);
        platform::machine().mem.mapWindow(platform::EgaCard::kSegment >> 12, this);
    }
    ~BusRecorder() override {
        platform::machine().ports.attach(card_);
        platform::machine().mem.mapWindow(platform::EgaCard::kSegment >> 12, &card_);
    }
    std::vector<uint16_t> ports() const override { return {0x3CE, 0x3CF}; }
    uint8_t in(uint16_t port) override { return card_.in(port); }
    void out(uint16_t port, uint8_t value) override {
        Note("o%X:%02X", port, value);
        card_.out(port, value);
    }
    uint8_t windowRead(uint16_t offset) override {
        Note("r%04X", offset);
        return card_.windowRead(offset);
    }
    void windowWrite(uint16_t offset, uint8_t value) override {
        Note("w%04X:%02X", offset, value);
        card_.windowWrite(offset, value);
    }
    // What was recorded since the last call.
    std::string Take() { return std::exchange(log_, std::string()); }

  private:
    template <typename... A> void Note(const char* format, A... a) {
        char buf[16];
        std::snprintf(buf, sizeof buf, format, a...);
        log_ += log_.empty() ? "" : " ";
        log_ += buf;
    }
    platform::EgaCard& card_;
    std::string log_;
};

// Each operation programs the graphics controller in its own order: write mode 2 with the bit
// mask selected for the drawing, the XOR function around the writes, mode 0 when it closes.
TEST_F(EgaDriverTest, GraphicsControllerWritesInOrder) {
    OpenScreenPlot();
    BusRecorder bus(*card);
    struct Case {
        const char* what;
        bool xorMode;
        void (*run)();
        const char* expected;
    } cases[] = {
        {"pixel", false, [] { prtdumps::EgaPutPixel(9, 0, 12); }, "o3CF:40 r6D11 w6D11:0C"},
        {"xor pixel", true, [] { prtdumps::EgaPutPixel(9, 0, 12); },
         "o3CF:40 r6D11 o3CE:03 o3CF:18 o3CE:08 w6D11:0C o3CE:03 o3CF:00 o3CE:08"},
        {"xor line", true, [] { prtdumps::EgaStepLine(0, 7, 349, 2, 1, -1, 1, 0, 1, -1, 3); },
         "o3CE:03 o3CF:18 o3CE:08 o3CF:80 r0001 w0001:03 o3CF:40 r0051 w0051:03 "
         "o3CE:03 o3CF:00 o3CE:08"},
        {"open", false, prtdumps::OpenEgaScreen, "o3CE:05 o3CF:02 o3CE:08"},
        {"close", false, prtdumps::CloseEgaScreen, "o3CE:05 o3CF:00"},
    };
    for (const Case& c : cases) {
        graphics::state.xorMode = c.xorMode;
        bus.Take();
        c.run();
        std::string seen = bus.Take();
        // Opening and closing set the video mode: the BIOS's own writes to the card come before
        // the unit's when it opens and after them when it closes.
        const std::size_t n = std::strlen(c.expected);
        if (c.run == prtdumps::OpenEgaScreen && seen.size() > n) seen.erase(0, seen.size() - n);
        if (c.run == prtdumps::CloseEgaScreen) seen.resize(std::min(seen.size(), n));
        EXPECT_EQ(seen, c.expected) << c.what;
    }
    graphics::state.xorMode = false;

    // The redraw selects the bit mask once, then writes the pixels of non-blank groups only.
    prtdumps::OpenEgaScreen();
    Mem().write8(Shadow() + 3, 0x50); // pixel (7, 0) in colour 5, pixel (6, 0) blank
    bus.Take();
    prtdumps::EgaRedraw(graphics::state.egaRaster, 0, 2);
    EXPECT_EQ(bus.Take(), "o3CE:08 o3CF:04 r6D10 w6D10:00 o3CF:01 r6D10 w6D10:05");
}

TEST_F(EgaDriverTest, PaletteFromMemory) {
    OpenScreenPlot();
    const FarPtr table{0x3000, 0};
    for (uint8_t i = 0; i < 17; ++i)
        Mem().write8(table + i, uint8_t(i * 3));
    prtdumps::SetEgaPalette(table);
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(card->attributes.palette[i], uint8_t(i * 3)) << int(i);
    EXPECT_EQ(card->attributes.overscan, 48);
}

} // namespace

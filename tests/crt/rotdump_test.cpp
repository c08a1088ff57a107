#include "crt/rotdump.h"
#include "platform/board/board.h"
#include "support/printer_tap.h"
#include "support/units.h"

#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "system/IOUNIT.h"

#include "platform/bios/rom_font.h"
#include "platform/core/machine.h"
#include "platform/devices/epson_fx.h"
#include "platform/devices/printer.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

// A machine with the given adapter and a blank B800h page; pixels are set with the adapters'
// interleaved addressing (row counted from the top).
class RotatedDumpTest : public ::testing::Test {
  protected:
    void Boot(platform::Adapter a) {
        platform::MachineConfig c;
        c.adapter = a;
        c.outputDir = ::testing::TempDir();
        testsupport::TapPrinter(platform::bootMachine(c));
        // Every unit starts from its state at program start, as in a new run.
        testsupport::ResetUnits();
        platform::machine().setClock(std::make_unique<platform::ManualClock>(0, 10'000));
        // A Hercules card maps its second page at B800h once the configuration switch allows it.
        if (a == platform::Adapter::Hercules) platform::machine().out(0x3BF, 0x03);
        platform::machine().mem.fill(platform::FarPtr{0xB800, 0}.linear(), 0, 0x8000);
    }
    void TearDown() override { platform::shutdownMachine(); }
    static void SetHercules(int x, int y) {
        int r = 347 - y;
        Or(uint16_t(0x2000 * (r % 4) + 90 * (r / 4) + x / 8), x);
    }
    static void SetCga(int x, int y) {
        int r = 199 - y;
        Or(uint16_t(0x2000 * (r % 2) + 80 * (r / 2) + x / 8), x);
    }
    static std::string Printed() { return testsupport::PrinterTapOf(platform::machine()).text(); }

  private:
    static void Or(uint16_t off, int x) {
        auto& mem = platform::machine().mem;
        platform::FarPtr p{0xB800, off};
        mem.write8(p, uint8_t(mem.read8(p) | (0x80 >> (x % 8))));
    }
};

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

TEST_F(RotatedDumpTest, BlankHerculesScreenHasNoImageHeaders) {
    Boot(platform::Adapter::Hercules);
    crt::PrintHerculesEpson();
    EXPECT_EQ(Printed(), "\n\n\n\x1b\x41\x08" + Repeat("\r\n", 90) + "\x1b\x32\x0c");
}

TEST_F(RotatedDumpTest, HerculesPixelAtTheBottomGivesOneColumn) {
    Boot(platform::Adapter::Hercules);
    SetHercules(0, 0);
    crt::PrintHerculesEpson();
    const std::string expectBand =
        std::string("\x1b\x4c\x5c\x00", 4) + std::string(90, '\0') + "\x80\x80\r\n";
    EXPECT_EQ(Printed().substr(6, expectBand.size()), expectBand);
}

TEST_F(RotatedDumpTest, HerculesPattern) {
    Boot(platform::Adapter::Hercules);
    for (int y = 100; y < 108; ++y)
        SetHercules(360, y);
    SetHercules(0, 0);
    SetHercules(9, 1);
    SetHercules(719, 347);
    crt::PrintHerculesEpson();
    EXPECT_TRUE(testsupport::MatchesGolden("tests/crt/golden/hercules_epson.prn", Printed()));
}

TEST_F(RotatedDumpTest, CgaSingleDensityFullBand) {
    Boot(platform::Adapter::Cga);
    SetCga(3, 199);
    crt::PrintCgaEpson(0x0100); // only the low byte counts
    const std::string p = Printed();
    EXPECT_EQ(p.substr(0, 8), "\n\n\n\n\n\x1b\x41\x08");
    EXPECT_EQ(p.substr(8, 4), "\x1b\x4b\xbd\x01"); // n = 2 x 200 + 45
    EXPECT_EQ(p.substr(12, 45), std::string(45, '\0'));
    EXPECT_EQ(p.substr(57 + 398, 4), "\x10\x10\r\n");
    EXPECT_EQ(p.size(), 8 + 4 + 45 + 400 + 80 * 2 + 3u);
}

TEST_F(RotatedDumpTest, CgaPatternBothDensities) {
    for (int dense : {1, 0}) {
        Boot(platform::Adapter::Cga);
        for (int x = 100; x < 120; ++x)
            SetCga(x, 50);
        SetCga(0, 0);
        SetCga(639, 199);
        crt::PrintCgaEpson(int16_t(dense));
        EXPECT_TRUE(testsupport::MatchesGolden(dense ? "tests/crt/golden/cga_epson_L.prn"
                                                     : "tests/crt/golden/cga_epson_K.prn",
                                               Printed()));
        platform::shutdownMachine();
    }
}

// Seven-dot columns: the first pixel of seven in bit 0, 03h doubled, ETX SO after each line of
// columns; the last line of columns reaches past the right edge.
TEST_F(RotatedDumpTest, SevenDotHercules) {
    Boot(platform::Adapter::Hercules);
    SetHercules(0, 0);
    SetHercules(6, 347);
    SetHercules(7, 10); // with (8, 10): column 03h
    SetHercules(8, 10);
    SetHercules(719, 100);
    graphics::state.herculesMode = true;
    graphics::DumpSevenDot();
    const std::string p = Printed();
    const std::string margin(150, '\0');
    EXPECT_EQ(p.substr(0, 7 + 150), "\n\n\n\n\n\n\x03" + margin);
    EXPECT_EQ(p.substr(157, 1), "\x01");
    EXPECT_EQ(p.substr(157 + 347, 1 + 2 + 150), "\x40\x03\x0e" + margin);
    const std::size_t band1 = 157 + 348 + 2 + 150;
    EXPECT_EQ(p.substr(band1 + 10, 3), std::string("\x03\x03\x00", 3));
    EXPECT_EQ(p.size(), 157 + 103 * (348 + 2 + 150) + 1 + 3u);
    EXPECT_EQ(p.substr(p.size() - 3), "\x03\x02\x0c");
    EXPECT_TRUE(testsupport::MatchesGolden("tests/crt/golden/hercules_seven_dot.prn", p));
}

TEST_F(RotatedDumpTest, SevenDotCgaSendsEveryColumnTwice) {
    Boot(platform::Adapter::Cga);
    crt::cga.textShown = false; // the graphics page is in screen memory
    SetCga(14, 0);              // with (15, 0): column 03h, four times
    SetCga(15, 0);
    SetCga(639, 5);
    graphics::state.cgaMode = true;
    graphics::DumpSevenDot();
    const std::string p = Printed();
    const std::string margin(150, '\0');
    EXPECT_EQ(p.substr(0, 10 + 150), std::string(9, '\n') + "\x03" + margin);
    const std::size_t line = 400 + 2 + 150;
    EXPECT_EQ(p.substr(160 + 2 * line, 5), std::string("\x03\x03\x03\x03\x00", 5));
    EXPECT_EQ(p.size(), 160 + 92 * line + 2 + 3u);
    EXPECT_EQ(p.substr(p.size() - 3), "\x03\x02\x0c");
    EXPECT_TRUE(testsupport::MatchesGolden("tests/crt/golden/cga_seven_dot.prn", p));
}

// What the built-in printer makes of the printouts of a few pixels: screen pixel (x, y) becomes
// `across` dots side by side, after the blank columns of the 0.75-inch margin, in the row 3 x
// (in 1/216 inch) below the image's first row, which lies 3 (Hercules) or 5 (CGA) line feeds of
// 1/6 inch down the sheet; both CGA densities put the pixel on the same 1/30 inch of paper.
// Nothing else is printed.
TEST_F(RotatedDumpTest, BuiltInPrinterPutsEachPixelOnItsDots) {
    struct Pixel {
        int x, y;
    };
    const std::vector<Pixel> pixels = {{0, 0}, {7, 0}, {8, 1}, {13, 5}, {100, 150}, {639, 199}};
    struct Case {
        const char* name;
        platform::Adapter adapter;
        int density;              // -1: Hercules
        int pitch, blank, across; // column pitch in 1/720 inch, blank columns, dots per pixel
        int top;                  // in 1/216 inch
    };
    const Case cases[] = {
        {"hercules", platform::Adapter::Hercules, -1, 6, 90, 2, 3 * 36},
        {"cga ESC L", platform::Adapter::Cga, 1, 6, 90, 4, 5 * 36},
        {"cga ESC K", platform::Adapter::Cga, 0, 12, 45, 2, 5 * 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.adapter);
        for (const Pixel& p : pixels)
            c.density < 0 ? SetHercules(p.x, p.y) : SetCga(p.x, p.y);
        if (c.density < 0)
            crt::PrintHerculesEpson();
        else
            crt::PrintCgaEpson(int16_t(c.density));
        struct Sheets : platform::SheetSink {
            std::vector<platform::PrintedSheet> out;
            void sheet(const platform::PrintedSheet& s) override { out.push_back(s); }
        } sink;
        platform::EpsonFx printer(platform::romFont8x8(), &sink);
        for (char b : Printed())
            printer.receive(uint8_t(b));
        printer.finish();
        EXPECT_TRUE(printer.unrecognised().empty());
        ASSERT_EQ(sink.out.size(), 1u);
        std::set<platform::PrintedDot> expected;
        for (const Pixel& p : pixels)
            for (int i = 0; i < c.across; ++i)
                expected.insert({c.pitch * (c.blank + c.across * p.y + i), c.top + 3 * p.x});
        const auto& dots = sink.out[0].dots;
        EXPECT_EQ(std::set<platform::PrintedDot>(dots.begin(), dots.end()), expected);
        platform::shutdownMachine();
    }
}

} // namespace

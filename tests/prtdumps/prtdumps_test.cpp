#include "prtdumps/prtdumps.h"

#include "crt/raster.h"

#include "graphics/plot_fixture.h"
#include "platform/devices/printer.h"
#include "platform/runtime/runtime.h"
#include "support/golden.h"
#include "support/printer_tap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr platform::FarPtr kShadow{0x4000, 0};

// A fresh machine with the given DOS environment, a blank shadow raster and blank B800h memory.
class MarginDumpTest : public plottest::PlotTest {
  protected:
    void Boot(std::vector<std::string> env, platform::Adapter a = platform::Adapter::Ega) {
        platform::MachineConfig c;
        c.adapter = a;
        c.environment = std::move(env);
        StartMachine(c);
        testsupport::TapPrinter(platform::machine());
        prtdumps::Reset();
        if (a == platform::Adapter::Hercules) platform::machine().out(0x3BF, 0x03);
        auto& mem = platform::machine().mem;
        mem.fill(kShadow.linear(), 0, 56000);
        mem.fill(kShadow.linear() + 56000, 0, 56000);
        mem.fill(platform::FarPtr{0xB800, 0}.linear(), 0, 0x8000);
    }
    // Shadow pixel (x, y): row y from the start, two pixels a byte, even x in the low nibble.
    static void SetShadow(int x, int y, uint8_t colour) {
        auto& mem = platform::machine().mem;
        uint32_t at = kShadow.linear() + 320u * uint32_t(y) + uint32_t(x / 2);
        mem.write8(at, uint8_t(mem.read8(at) | (x % 2 ? colour << 4 : colour)));
    }
    static void SetScreen(uint16_t off, uint8_t bits) {
        platform::machine().mem.write8(platform::FarPtr{0xB800, off}, bits);
    }
    static std::string Printed() { return testsupport::PrinterTapOf(platform::machine()).text(); }
};

TEST_F(MarginDumpTest, EgaShadowWithDefaultMargins) {
    Boot({});
    for (int x : {0, 1, 639}) {
        // colour values: every non-zero nibble prints
        auto& mem = platform::machine().mem;
        uint32_t at = kShadow.linear() + 320u * 349 + uint32_t(x / 2);
        mem.write8(at, uint8_t(mem.read8(at) | (x % 2 ? 0x50 : 0x0F)));
    }
    SetShadow(10, 0, 1);
    SetShadow(11, 5, 3);
    prtdumps::DumpEgaShadow(kShadow);
    const std::string p = Printed();
    EXPECT_EQ(p.substr(0, 3), "\x1b\x41\x08");
    EXPECT_EQ(p.substr(p.size() - 2), "\x1b\x32") << "no form feed, no bottom margin";
    EXPECT_TRUE(testsupport::MatchesGolden("tests/prtdumps/golden/dump_ega.prn", p));
}

TEST_F(MarginDumpTest, CgaAndHerculesScreens) {
    Boot({}, platform::Adapter::Cga);
    SetScreen(0, 0x81);             // row 0 (top), pixels 0 and 7
    SetScreen(0x2000 + 80 * 99, 1); // row 199 (bottom), pixel 7
    prtdumps::DumpCgaScreen();
    EXPECT_TRUE(testsupport::MatchesGolden("tests/prtdumps/golden/dump_cga.prn", Printed()));
    Boot({}, platform::Adapter::Hercules);
    SetScreen(0x6000 + 90 * 86 + 89, 0x01); // row 347 (bottom), pixel 719
    SetScreen(0x2000 + 10, 0xF0);           // row 1, pixels 80..83
    prtdumps::DumpHerculesScreen();
    EXPECT_TRUE(testsupport::MatchesGolden("tests/prtdumps/golden/dump_hercules.prn", Printed()));
}

// With the text page on screen the chart is in the driver's saved copy: the dump shows the
// graphics page while it prints and gives the text page back.
TEST_F(MarginDumpTest, CgaDumpWhileTheTextPageIsShown) {
    Boot({}, platform::Adapter::Cga);
    graphics::state.cgaMode = true;
    crt::AllocScreenBuffers();
    ASSERT_TRUE(crt::cga.textShown);
    auto& mem = platform::machine().mem;
    mem.write8(crt::cga.cgaImageSave.linear(), 0x80); // top row, pixel 0
    prtdumps::DumpCgaScreen();
    const std::string p = Printed();
    EXPECT_EQ(p.substr(0, 8), std::string("\x1b\x41\x08\x1b\x4c\x01\x00\x80", 8));
    EXPECT_TRUE(crt::cga.textShown);
}

TEST_F(MarginDumpTest, MarginsAndLineSpacingFromTheEnvironment) {
    Boot({"GRLMRG=24", "GRTMRG=2", "GRBMRG=3", "GRPRLQ=X"});
    SetShadow(0, 349, 1);
    prtdumps::DumpEgaShadow(kShadow);
    const std::string p = Printed();
    const std::string head =
        std::string("\n\n\x1b\x41\x07\x1b\x4c\x19\x00", 9) + std::string(24, '\0') + "\x80\r\n";
    EXPECT_EQ(p.substr(0, head.size()), head);
    EXPECT_EQ(p.substr(p.size() - 5), "\x1b\x32\n\n\n");
    EXPECT_EQ(prtdumps::dumpState.dumpLeftMargin, 24);
}

struct MarginCase {
    const char* value;
    uint16_t expected; // from 7 before
};

TEST_F(MarginDumpTest, UnreadableValuesKeepTheMargin) {
    for (const MarginCase& c :
         {MarginCase{"GRLMRG=65535", 65535}, MarginCase{"GRLMRG= +12", 12},
          MarginCase{"GRLMRG=65536", 7}, MarginCase{"GRLMRG=1x", 7}, MarginCase{"GRLMRG=", 7},
          MarginCase{"GRLMRG=-1", 7}, MarginCase{"GRLMRG=123456789012345678901234", 7}}) {
        Boot({c.value});
        prtdumps::dumpState.dumpLeftMargin = 7;
        prtdumps::ReadDumpMargins();
        EXPECT_EQ(prtdumps::dumpState.dumpLeftMargin, c.expected) << c.value;
        EXPECT_EQ(prtdumps::dumpState.dumpTopMargin, 0);
    }
}

// The image line's count (margin + columns) is 16-bit: a margin that would carry the widest line
// of the screen past 65535 is refused with a line for the host, and the margin read before stays;
// one that fits is sent as it is.
TEST_F(MarginDumpTest, LeftMarginThatWouldOverflowTheCountIsRefused) {
    struct Case {
        uint16_t margin;
        bool taken;
    } cases[] = {{65535, false}, {64896, false}, {64895, true}, {100, true}};
    for (const Case& c : cases) {
        Boot({"GRLMRG=" + std::to_string(c.margin)});
        platform::takeHostWarnings();
        for (int x = 0; x < 640; ++x) // a full top band: N = 640
            SetShadow(x, 349, 1);
        prtdumps::dumpState.dumpLeftMargin = 3;
        prtdumps::DumpEgaShadow(kShadow);
        const std::string p = Printed();
        const uint16_t margin = c.taken ? c.margin : 3;
        const uint32_t n = margin + 640u;
        const std::string header = {'\x1b', '\x4c', char(n & 0xFF), char(n >> 8)};
        EXPECT_EQ(p.substr(3, 4), header) << c.margin;
        EXPECT_EQ(p.size(), 3 + 4 + n + 44 * 2 + 2u) << c.margin;
        EXPECT_EQ(prtdumps::dumpState.dumpLeftMargin, margin) << c.margin;
        const auto warnings = platform::takeHostWarnings();
        if (c.taken) {
            EXPECT_TRUE(warnings.empty()) << c.margin;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.margin;
            EXPECT_NE(warnings[0].find("GRLMRG=" + std::to_string(c.margin)), std::string::npos)
                << warnings[0];
        }
    }
}

TEST_F(MarginDumpTest, RotatedShadowPrintout) {
    Boot({"GRPRLQ=1"});
    SetShadow(0, 0, 2);
    SetShadow(7, 349, 9);
    SetShadow(639, 100, 1);
    prtdumps::PrintShadowEpson(kShadow, 0);
    const std::string p = Printed();
    EXPECT_EQ(p.substr(0, 6), "\n\n\n\x1b\x41\x07");
    EXPECT_EQ(p.substr(6, 4), "\x1b\x4c\x16\x03"); // N = 350: n = 790
    EXPECT_TRUE(testsupport::MatchesGolden("tests/prtdumps/golden/shadow_epson.prn", p));
}

TEST_F(MarginDumpTest, PrintScreenOnlyOnTheScreenDevice) {
    Boot({});
    graphics::state.egaMode = true;
    graphics::state.egaRaster = kShadow;
    graphics::state.screenDevice = false;
    graphics::PrintScreen();
    EXPECT_TRUE(Printed().empty());
    graphics::state.screenDevice = true;
    graphics::PrintScreen();
    EXPECT_EQ(
        Printed(), "\x1b\x41\x08" + [] {
            std::string s;
            for (int i = 0; i < 44; ++i)
                s += "\r\n";
            return s;
        }() + "\x1b\x32");
}

} // namespace

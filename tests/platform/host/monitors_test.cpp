#include "platform/host/monitors.h"

#include "platform/board/board.h"

#include "platform/bios/rom_font.h"
#include "platform/bios/video_bios.h"
#include "platform/video/cga_card.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Adapter;
using platform::FarPtr;

class MonitorsTest : public ::testing::Test {
  protected:
    platform::Machine& Boot(Adapter a) {
        platform::MachineConfig c;
        c.adapter = a;
        return platform::bootMachine(c);
    }
    void TearDown() override { platform::shutdownMachine(); }
};

// The text page as the tube shows it: each glyph of the ROM font in the adapter's cell (its 8
// rows spread over the cell's rows, the ninth column blank), attributes in the adapter's colours,
// and the cursor's scan lines at the BIOS cursor.
TEST_F(MonitorsTest, TextPageInTheAdaptersCell) {
    struct Case {
        Adapter adapter;
        int width, height, cellW, cellH;
        uint32_t normal, background, reverseText;
        int cursorFirst, cursorLast; // the rows of the cursor in its cell
    } cases[] = {
        {Adapter::Cga, 640, 200, 8, 8, 0xAAAAAA, 0x000000, 0x000000, 6, 7},
        {Adapter::Ega, 640, 350, 8, 14, 0xAAAAAA, 0x000000, 0x000000, 11, 13},
        {Adapter::Hercules, 720, 350, 9, 14, 0x22AA44, 0x000000, 0x000000, 11, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.adapter));
        platform::Machine& m = Boot(c.adapter);
        auto& video = *m.get<platform::VideoBios>();
        const uint32_t page = FarPtr{video.textSegment(), 0}.linear();
        m.mem.write16(page, 0x0700 | 'A');     // normal
        m.mem.write16(page + 2, 0x7000 | 'A'); // reverse video
        video.setCursor(0, 2);
        const auto monitors = platform::machineMonitors(m);
        ASSERT_EQ(monitors.size(), 1u);
        const platform::ScreenPicture f = monitors[0].frame();
        ASSERT_EQ(f.width, c.width);
        ASSERT_EQ(f.height, c.height);
        auto at = [&f](int x, int y) {
            return f.pixels[std::size_t(y) * std::size_t(f.width) + std::size_t(x)];
        };
        const auto& glyph = platform::romFont8x8()['A'];
        for (int y = 0; y < c.cellH; ++y)
            for (int x = 0; x < c.cellW; ++x) {
                const bool set = x < 8 && (glyph[std::size_t(y * 8 / c.cellH)] & (0x80 >> x));
                ASSERT_EQ(at(x, y), set ? c.normal : c.background) << x << "," << y;
                ASSERT_EQ(at(c.cellW + x, y), set ? c.reverseText : c.normal) << x << "," << y;
            }
        for (int y = 0; y < c.cellH; ++y)
            EXPECT_EQ(at(2 * c.cellW + 1, y),
                      y >= c.cursorFirst && y <= c.cursorLast ? c.normal : c.background)
                << y;
        const uint64_t before = monitors[0].signature();
        m.mem.write8(page, 'B');
        EXPECT_NE(monitors[0].signature(), before) << "a changed cell changes the signature";
    }
}

// A CGA whose video is off shows black, whatever its memory holds; a second display beside the
// colour one is a monitor of its own with the monochrome text page.
TEST_F(MonitorsTest, DarkAndSecondDisplays) {
    platform::Machine& m = Boot(Adapter::CgaMono);
    const auto monitors = platform::machineMonitors(m);
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_STREQ(monitors[0].kind().name, "MDA");
    EXPECT_STREQ(monitors[1].kind().name, "CGA");
    m.mem.write16(FarPtr{0xB000, 0}.linear(), 0x0F00 | 'M');
    const platform::ScreenPicture mono = monitors[0].frame();
    EXPECT_EQ(mono.width, 720);
    EXPECT_NE(std::count(mono.pixels.begin(), mono.pixels.end(), 0x33FF66u), 0) << "bright text";
    m.mem.fill(FarPtr{0xB800, 0}.linear(), 0xFF, 0x4000);
    const uint64_t lit = monitors[1].signature();
    m.out(0x3D8, 0x21); // text, video off
    EXPECT_NE(monitors[1].signature(), lit);
    const platform::ScreenPicture off = monitors[1].frame();
    EXPECT_EQ(off.width, 640);
    EXPECT_EQ(std::count(off.pixels.begin(), off.pixels.end(), 0u), long(off.pixels.size()));
}

} // namespace

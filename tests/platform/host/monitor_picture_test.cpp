/*
 * Checks how a picture is enlarged or shrunk and how a 4:3 extent is fitted into a given space.
 * The scaling test feeds in pixels that hold their own coordinates and reads the source row and
 * column back from the result; the fitting test is a plain table.
 */
#include "platform/host/monitor_picture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::ScreenPicture;

// A picture whose every pixel names its own place, so that a scaled copy shows where each of its
// pixels came from.
ScreenPicture Numbered(int width, int height) {
    ScreenPicture p{width, height, {}};
    // Row from bit 12 up, column in the low 12 bits: row 2, column 5 gives 0x2005. A width above
    // 4096 would run into the row bits.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels.push_back(uint32_t(y << 12 | x));
    return p;
}

// Each source row and column becomes a run of whole rows and columns, in order, none lost and
// none more than one longer than another: no blending, no dropped dot.
TEST(MonitorPicture, NearestNeighbourKeepsEveryDot) {
    struct Case {
        int fromW, fromH, toW, toH;
    } cases[] = {
        {640, 200, 640, 480},  {720, 348, 720, 540}, {640, 350, 640, 480},
        {640, 200, 1280, 960}, {640, 200, 400, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fromW << "x" << c.fromH << " -> " << c.toW << "x" << c.toH);
        const ScreenPicture out = platform::scaledPicture(Numbered(c.fromW, c.fromH), c.toW, c.toH);
        // Fatal, because the loops below index the pixels by the expected size.
        ASSERT_EQ(out.width, c.toW);
        ASSERT_EQ(out.height, c.toH);
        auto runs = [](const std::vector<int>& from, int sourceSize) {
            std::vector<int> count(std::size_t(sourceSize), 0);
            int last = -1;
            for (int v : from) {
                EXPECT_GE(v, last) << "in order";
                last = v;
                ++count[std::size_t(v)];
            }
            return count;
        };
        std::vector<int> rows, cols;
        for (int y = 0; y < c.toH; ++y)
            rows.push_back(int(out.pixels[std::size_t(y) * std::size_t(c.toW)] >> 12));
        for (int x = 0; x < c.toW; ++x)
            cols.push_back(int(out.pixels[std::size_t(x)] & 0xFFF));
        // The rows came from the first column and the columns from the first row alone; this
        // proves they hold across the whole picture.
        for (int y = 0; y < c.toH; ++y)
            for (int x = 0; x < c.toW; ++x)
                ASSERT_EQ(out.pixels[std::size_t(y) * std::size_t(c.toW) + std::size_t(x)],
                          uint32_t(rows[std::size_t(y)] << 12 | cols[std::size_t(x)]));
        // Each axis has its own flag: 640x200 to 400x300 enlarges the rows but shrinks the
        // columns, where a count of 0 is allowed. From 200 to 480 rows, the counts must be 2 or 3.
        for (auto [count, grows] : {std::pair{runs(rows, c.fromH), c.toH >= c.fromH},
                                    std::pair{runs(cols, c.fromW), c.toW >= c.fromW}}) {
            auto [lo, hi] = std::minmax_element(count.begin(), count.end());
            EXPECT_LE(*hi - *lo, 1);
            if (grows) {
                EXPECT_GE(*lo, 1) << "no source line is lost when enlarging";
            }
        }
    }
}

// With 1000x480 the height limits, 480 * 4 / 3 = 640; with 640x1000 the width does, 640 * 3 / 4 =
// 480. Even 0x0 must give 1x1.
TEST(MonitorPicture, FourByThreeWithin) {
    struct Case {
        int w, h, fitW, fitH;
    } cases[] = {
        {640, 480, 640, 480}, {1000, 480, 640, 480}, {640, 1000, 640, 480},
        {801, 600, 800, 600}, {1, 1, 1, 1},          {0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        platform::Extent e = platform::fourByThreeWithin(c.w, c.h);
        EXPECT_EQ(e.width, c.fitW) << c.w << "x" << c.h;
        EXPECT_EQ(e.height, c.fitH) << c.w << "x" << c.h;
    }
}

} // namespace

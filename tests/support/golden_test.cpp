// Golden pictures match on their pixels, whatever the encoding; a mismatch says where.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A PNG of w x h pixels, all black but for the pixels set.
std::string Png(int w, int h, std::initializer_list<std::pair<int, int>> set) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    // Full red, half green and no blue is stored as FF8000, the colour the mismatch message is
    // expected to name.
    cairo_set_source_rgb(cr, 1, 0.5, 0);
    for (auto [x, y] : set) {
        cairo_rectangle(cr, x, y, 1, 1);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    std::string png;
    // Cairo hands the encoded PNG over in pieces, so the callback has to append each piece to the
    // string behind the closure pointer.
    cairo_surface_write_to_png_stream(
        s,
        [](void* out, const unsigned char* data, unsigned int n) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), n);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);
    cairo_surface_destroy(s);
    return png;
}

// The PNG without its ancillary chunks of the given type: the same pixels in other bytes.
std::string WithoutChunk(const std::string& png, const std::string& type) {
    // The eight signature bytes stand before the first chunk and are kept as they are.
    std::string out = png.substr(0, 8);
    // A chunk is a four-byte length, a four-byte type, the data and a four-byte checksum, so it
    // takes 12 bytes besides its data. A last chunk without data just fits the bound.
    for (std::size_t at = 8; at + 12 <= png.size();) {
        // The length is big-endian; going through uint8_t keeps bytes from 0x80 up from being
        // sign-extended.
        const std::size_t length = std::size_t(uint8_t(png[at])) << 24 |
                                   std::size_t(uint8_t(png[at + 1])) << 16 |
                                   std::size_t(uint8_t(png[at + 2])) << 8 | uint8_t(png[at + 3]);
        if (png.compare(at + 4, 4, type) != 0) out += png.substr(at, 12 + length);
        at += 12 + length;
    }
    return out;
}

class GoldenPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directories(testsupport::SourcePath(kFolder));
        std::ofstream(testsupport::SourcePath(kGolden), std::ios::binary) << Png(8, 4, {{2, 1}});
    }
    void TearDown() override { std::filesystem::remove_all(testsupport::SourcePath(kFolder)); }
    // A folder of the source tree of this run's own (golden paths are relative to the tree).
    const std::string kFolder = "build-golden-test-" + std::to_string(getpid());
    // Members are initialised in the order of declaration, so kFolder has to stay above the two
    // paths built from it.
    const std::string kGolden = kFolder + "/picture.png";
    const std::string kActual = kFolder + "/picture.actual.png";
};

TEST_F(GoldenPicture, TheSamePixelsInAnotherEncodingMatch) {
    const std::string other = WithoutChunk(Png(8, 4, {{2, 1}}), "bKGD");
    // Without this check the test would prove nothing if the encoder wrote no bKGD chunk: both
    // files would then be the same bytes.
    ASSERT_NE(other, testsupport::ReadFile(testsupport::SourcePath(kGolden)))
        << "the two encodings differ in their bytes";
    EXPECT_TRUE(testsupport::MatchesGoldenPicture(kGolden, other));
    EXPECT_FALSE(std::filesystem::exists(testsupport::SourcePath(kActual)));
}

TEST_F(GoldenPicture, AMismatchCountsThePixelsAndNamesTheFirst) {
    // Moving the pixel from (2,1) to (3,2) changes two of the 8 x 4 = 32 pixels: the old place
    // turns black, the new one coloured. Row 1 comes before row 2, so (2,1) is named first.
    struct Case {
        const char* what;
        std::string png;
        std::string says;
    } cases[] = {
        {"a pixel moved", Png(8, 4, {{3, 2}}),
         "2 of 32 pixels differ from " + kGolden +
             ", the first at x 2, y 1 (expected #FFFF8000, got #FF000000)"},
        {"another size", Png(4, 8, {{2, 1}}), kGolden + " is 8x4 pixels, the actual picture 4x8"},
        {"no picture at all", "not a png", "is no readable PNG"},
    };
    for (const Case& c : cases) {
        // The file left by the case before has to go, or it could hide that this case wrote none.
        std::filesystem::remove(testsupport::SourcePath(kActual));
        const ::testing::AssertionResult r = testsupport::MatchesGoldenPicture(kGolden, c.png);
        EXPECT_FALSE(r) << c.what;
        EXPECT_NE(std::string(r.message()).find(c.says), std::string::npos)
            << c.what << ": " << r.message();
        EXPECT_EQ(testsupport::ReadFile(testsupport::SourcePath(kActual)), c.png)
            << c.what << ": the actual picture is written beside the golden one";
    }
}

} // namespace

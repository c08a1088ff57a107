// Screen pictures as PNG: each picture in the smallest exact format for its colours (a palette up
// to 256 colours, 8-bit grey past 16 grey levels, else RGB), and every pixel back as it was when
// the file is decoded.
#include "platform/host/screen_png.h"

#include "platform/host/monitor_picture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

using platform::ScreenPicture;

namespace {

struct Reading {
    const std::string* bytes;
    std::size_t at = 0;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reading*>(closure);
    if (r->at + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    r->bytes->copy(reinterpret_cast<char*>(data), length, r->at);
    r->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// The picture a PNG decoder gives back.
ScreenPicture Decode(const std::string& png) {
    Reading r{&png};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(ReadBytes, &r);
    ScreenPicture p;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        const int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
                p.pixels.push_back(
                    reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride)[x] &
                    0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return p;
}

// Colour type and bit depth from the header chunk.
std::string FormatOf(const std::string& png) {
    if (png.size() < 26) return "no header";
    const int depth = uint8_t(png[24]);
    switch (uint8_t(png[25])) {
    case 0:
        return "grey " + std::to_string(depth);
    case 2:
        return "rgb " + std::to_string(depth);
    case 3:
        return "palette " + std::to_string(depth);
    default:
        return "type " + std::to_string(uint8_t(png[25]));
    }
}

// A picture of the given width whose pixels cycle through the colours, in runs of three (or
// run), so that packed rows end in part bytes and neighbours differ.
ScreenPicture Cycling(int width, int height, const std::vector<uint32_t>& colours, int run = 3) {
    ScreenPicture p{width, height, {}};
    for (int i = 0; i < width * height; ++i)
        p.pixels.push_back(colours[std::size_t(i / run + i / width) % colours.size()]);
    return p;
}

// The picture with its last pixel in the colour c.
ScreenPicture WithLast(ScreenPicture p, uint32_t c) {
    p.pixels.back() = c;
    return p;
}

// Each row twice, as a picture widened to the monitor's shape has them.
ScreenPicture RowsTwice(const ScreenPicture& p) {
    ScreenPicture out{p.width, 2 * p.height, {}};
    for (int y = 0; y < p.height; ++y)
        for (int twice = 0; twice < 2; ++twice)
            out.pixels.insert(out.pixels.end(), p.pixels.begin() + y * p.width,
                              p.pixels.begin() + (y + 1) * p.width);
    return out;
}

std::vector<uint32_t> Greys(std::initializer_list<int> levels) {
    std::vector<uint32_t> out;
    for (int v : levels)
        out.push_back(uint32_t(v) * 0x010101u);
    return out;
}

std::vector<uint32_t> Ramp(int n, uint32_t step) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i)
        out.push_back(uint32_t(i) * step);
    return out;
}

// The sixteen colours of the EGA.
const std::vector<uint32_t> kEgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

TEST(ScreenPng, SmallestExactFormatAndEveryPixelBack) {
    struct Case {
        const char* what;
        ScreenPicture picture;
        const char* format;
    };
    const Case cases[] = {
        {"black and white (Hercules, CGA)", Cycling(723, 5, Greys({0, 255})), "palette 1"},
        {"all black", Cycling(9, 3, Greys({0})), "palette 1"},
        {"two colours, one not grey", Cycling(641, 4, {0x000000, 0xFFB000}), "palette 1"},
        {"three greys", Cycling(13, 7, Greys({0, 128, 255})), "palette 2"},
        {"the sixteen EGA colours", Cycling(641, 6, kEgaColours), "palette 4"},
        {"seventeen greys", Cycling(37, 5, Ramp(17, 0x0F0F0F)), "grey 8"},
        {"seventeen greys, then one colour", WithLast(Cycling(37, 5, Ramp(17, 0x0F0F0F)), 0xAA5500),
         "palette 8"},
        {"all 256 greys, then one colour", WithLast(Cycling(256, 3, Ramp(256, 0x010101)), 0xAA5500),
         "rgb 8"},
        {"200 colours", Cycling(101, 9, Ramp(200, 0x010203)), "palette 8"},
        {"all 256 greys", Cycling(256, 3, Ramp(256, 0x010101)), "grey 8"},
        {"257 colours", Cycling(800, 2, Ramp(257, 0x000103)), "rgb 8"},
        {"EGA colours, rows twice", RowsTwice(Cycling(641, 6, kEgaColours)), "palette 4"},
        {"seventeen greys, rows twice", RowsTwice(Cycling(37, 5, Ramp(17, 0x0F0F0F))), "grey 8"},
        {"257 colours, rows twice", RowsTwice(Cycling(800, 3, Ramp(257, 0x000103))), "rgb 8"},
    };
    for (const Case& c : cases) {
        const std::string png = platform::screenPicturePng(c.picture);
        ASSERT_FALSE(png.empty()) << c.what;
        EXPECT_EQ(FormatOf(png), c.format) << c.what;
        const ScreenPicture back = Decode(png);
        EXPECT_EQ(back.width, c.picture.width) << c.what;
        EXPECT_EQ(back.height, c.picture.height) << c.what;
        EXPECT_TRUE(back.pixels == c.picture.pixels) << c.what;
    }
}

// A snapshot is encoded at the monitor's shape straight from the screen's raster: the file holds
// the picture scaledPicture makes, in the format that picture has.
TEST(ScreenPng, MonitorShapeIsTheScaledPicture) {
    struct Case {
        const char* what;
        ScreenPicture picture;
    };
    const Case cases[] = {
        {"CGA 640x200, long runs", Cycling(640, 200, Greys({0, 255}), 29)},
        {"Hercules 720x348, short runs", Cycling(720, 348, {0x000000, 0x00FF00}, 5)},
        {"EGA 640x350, long runs of three colours", Cycling(640, 350, {0, 0xAA0000, 0x5555FF}, 17)},
        {"EGA colours in runs of eleven", Cycling(643, 350, kEgaColours, 11)},
        {"seventeen greys, then one colour",
         WithLast(Cycling(37, 20, Ramp(17, 0x0F0F0F), 9), 0xAA5500)},
        {"all 256 greys", Cycling(256, 100, Ramp(256, 0x010101), 8)},
        {"257 colours", Cycling(800, 300, Ramp(257, 0x000103))},
        {"taller than 4:3: rows left out", Cycling(40, 90, kEgaColours, 7)},
    };
    for (const Case& c : cases) {
        const ScreenPicture monitor =
            platform::scaledPicture(c.picture, c.picture.width, c.picture.width * 3 / 4);
        const std::string png = platform::monitorPicturePng(c.picture);
        ASSERT_FALSE(png.empty()) << c.what;
        EXPECT_EQ(FormatOf(png), FormatOf(platform::screenPicturePng(monitor))) << c.what;
        const ScreenPicture back = Decode(png);
        EXPECT_EQ(back.width, monitor.width) << c.what;
        EXPECT_EQ(back.height, monitor.height) << c.what;
        EXPECT_TRUE(back.pixels == monitor.pixels) << c.what;
    }
}

TEST(ScreenPng, NothingForAnEmptyPicture) {
    EXPECT_TRUE(platform::screenPicturePng(ScreenPicture{}).empty());
    EXPECT_TRUE(platform::screenPicturePng(ScreenPicture{4, 4, {}}).empty())
        << "fewer pixels than the size says";
}

} // namespace

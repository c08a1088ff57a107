/*
 * Reads picture files into plain 0xRRGGBB pixels and checks a PNG file against a golden one. The
 * file name picks the reader: cairo for .png, a small Netpbm parser for the rest, and both report
 * failure as a picture of width 0. The golden check builds on that, reading both files, comparing
 * size and pixels, and keeping a copy of the actual picture when they differ.
 */
#include "support/picture.h"
#include "support/golden.h"

#include <cairo.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace testsupport {

namespace {

Picture ReadNetpbm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte parts the header from the pixels. Skipping more would eat pixel
    // bytes that happen to look like whitespace.
    in.get();
    Picture p;
    // With a maximum of 255 each sample is one byte, which the code below relies on.
    if (!in || (magic != "P5" && magic != "P6") || max != 255) return p;
    int channels = magic == "P5" ? 1 : 3;
    std::vector<unsigned char> raw(std::size_t(w) * h * channels);
    in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
    // A file shorter than its header promises counts as unreadable; p is still empty here.
    if (!in) return p;
    p.width = w, p.height = h;
    p.pixels.resize(std::size_t(w) * h);
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        const unsigned char* c = &raw[i * channels];
        // Grey is copied to all three channels: 0x80 * 0x010101 is 0x808080.
        p.pixels[i] = channels == 1 ? c[0] * 0x010101u : uint32_t(c[0] << 16 | c[1] << 8 | c[2]);
    }
    return p;
}

} // namespace

Picture ReadPicture(const std::string& path) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".png") return ReadNetpbm(path);
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        // Painting onto an RGB24 surface brings every PNG format to 32-bit pixels. The white
        // ground comes first, so transparent parts turn out white.
        cairo_surface_t* rgb =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, cairo_image_surface_get_width(s),
                                       cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(rgb);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Cairo wants pending drawing flushed before the pixel memory is read directly.
        cairo_surface_flush(rgb);
        p.width = cairo_image_surface_get_width(rgb);
        p.height = cairo_image_surface_get_height(rgb);
        const unsigned char* data = cairo_image_surface_get_data(rgb);
        int stride = cairo_image_surface_get_stride(rgb);
        p.pixels.resize(std::size_t(p.width) * p.height);
        for (int y = 0; y < p.height; ++y) {
            // The stride is in bytes and may exceed the width, so each row is located on its own.
            // The top byte of an RGB24 pixel is undefined and is masked off.
            const uint32_t* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
            for (int x = 0; x < p.width; ++x)
                p.pixels[std::size_t(y) * p.width + x] = row[x] & 0xFFFFFF;
        }
        cairo_surface_destroy(rgb);
    }
    // Cairo returns a surface object even on failure, so it is released on both paths.
    cairo_surface_destroy(s);
    return p;
}

::testing::AssertionResult MatchesGoldenPicture(const std::string& path,
                                                const std::string& pngPath) {
    namespace fs = std::filesystem;
    std::string full = SourcePath(path);
    // Drops the four characters of ".png": frame.png gives frame.actual.png.
    std::string actual = full.substr(0, full.size() - 4) + ".actual.png";
    const char* regen = std::getenv("SPUR_REGENERATE");
    if (regen && std::string(regen) == "1") {
        fs::copy_file(pngPath, full, fs::copy_options::overwrite_existing);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    Picture got = ReadPicture(pngPath);
    if (got.width == 0) return ::testing::AssertionFailure() << pngPath << " is not a picture";
    Picture want = ReadPicture(full);
    if (got.width == want.width && got.height == want.height && got.pixels == want.pixels) {
        // A match also clears away the copy an earlier mismatch left.
        fs::remove(actual);
        return ::testing::AssertionSuccess();
    }
    fs::copy_file(pngPath, actual, fs::copy_options::overwrite_existing);
    if (want.width == 0)
        return ::testing::AssertionFailure()
               << "golden picture " << path << " is missing; actual picture in " << actual;
    std::size_t differ = 0;
    if (got.width == want.width && got.height == want.height)
        for (std::size_t i = 0; i < got.pixels.size(); ++i)
            differ += got.pixels[i] != want.pixels[i];
    return ::testing::AssertionFailure()
           << path << ": the picture differs (" << got.width << "x" << got.height << " against "
           << want.width << "x" << want.height << ", " << differ
           << " pixels differ); actual picture in " << actual;
}

} // namespace testsupport

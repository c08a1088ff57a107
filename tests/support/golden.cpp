#include "support/golden.h"

#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace testsupport {

std::string SourcePath(const std::string& relative) {
    return std::string(SPUR_SOURCE_DIR) + "/" + relative;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

static void WriteFile(const std::string& path, std::string_view data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), std::streamsize(data.size()));
}

static bool Regenerating() {
    const char* regen = std::getenv("SPUR_REGENERATE");
    return regen && std::string(regen) == "1";
}

::testing::AssertionResult MatchesGolden(const std::string& path, std::string_view actual) {
    std::string full = SourcePath(path);
    if (Regenerating()) {
        WriteFile(full, actual);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    if (!std::filesystem::exists(full)) {
        WriteFile(full + ".actual", actual);
        return ::testing::AssertionFailure()
               << "golden file " << path << " is missing; actual output in " << path << ".actual";
    }
    std::string expected = ReadFile(full);
    if (expected == actual) {
        std::filesystem::remove(full + ".actual");
        return ::testing::AssertionSuccess();
    }
    WriteFile(full + ".actual", actual);
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    return ::testing::AssertionFailure()
           << path << " differs from the actual output at byte " << i << " (expected "
           << expected.size() << " bytes, got " << actual.size() << "); actual output in " << path
           << ".actual";
}

namespace {

// A decoded picture: 0xAARRGGBB per pixel, top row first; width 0 when the bytes are no PNG.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

Picture Decode(std::string_view png) {
    struct Reader {
        std::string_view data;
        std::size_t at = 0;
    } reader{png};
    auto read = [](void* closure, unsigned char* out, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->data.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, r->data.data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
    };
    Picture p;
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read, &reader);
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        const bool opaque = cairo_image_surface_get_format(s) == CAIRO_FORMAT_RGB24;
        const unsigned char* data = cairo_image_surface_get_data(s);
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                uint32_t v;
                std::memcpy(&v, data + y * stride + 4 * x, 4);
                p.pixels.push_back(opaque ? (v | 0xFF000000u) : v);
            }
    }
    cairo_surface_destroy(s);
    return p;
}

std::string Colour(uint32_t v) {
    char text[12];
    std::snprintf(text, sizeof text, "#%08X", unsigned(v));
    return text;
}

} // namespace

::testing::AssertionResult MatchesGoldenPicture(const std::string& path, std::string_view png) {
    const std::string full = SourcePath(path);
    if (Regenerating()) {
        WriteFile(full, png);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    const std::string actualPath = std::filesystem::path(full).replace_extension(".actual.png");
    const std::string shownPath = std::filesystem::path(path).replace_extension(".actual.png");
    const Picture actual = Decode(png);
    if (actual.width == 0) {
        WriteFile(actualPath, png);
        return ::testing::AssertionFailure() << "the actual picture for " << path
                                             << " is no readable PNG; its bytes in " << shownPath;
    }
    if (!std::filesystem::exists(full)) {
        WriteFile(actualPath, png);
        return ::testing::AssertionFailure()
               << "golden picture " << path << " is missing; the actual one in " << shownPath;
    }
    const Picture expected = Decode(ReadFile(full));
    if (expected.width != actual.width || expected.height != actual.height) {
        WriteFile(actualPath, png);
        return ::testing::AssertionFailure()
               << path << " is " << expected.width << "x" << expected.height
               << " pixels, the actual picture " << actual.width << "x" << actual.height
               << "; the actual one in " << shownPath;
    }
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < actual.pixels.size(); ++i)
        if (actual.pixels[i] != expected.pixels[i] && differ++ == 0) first = i;
    if (differ == 0) {
        std::filesystem::remove(actualPath);
        return ::testing::AssertionSuccess();
    }
    WriteFile(actualPath, png);
    return ::testing::AssertionFailure()
           << differ << " of " << actual.pixels.size() << " pixels differ from " << path
           << ", the first at x " << first % actual.width << ", y " << first / actual.width
           << " (expected " << Colour(expected.pixels[first]) << ", got "
           << Colour(actual.pixels[first]) << "); the actual picture in " << shownPath;
}

} // namespace testsupport

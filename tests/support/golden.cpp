/*
 * Compares test output with stored golden files, either byte for byte or as decoded pixels. Paths
 * are resolved under the source tree, and in regenerate mode the golden file is overwritten and
 * the check succeeds without comparing. Otherwise a mismatch leaves the output beside the golden
 * file under an .actual name, and a later match removes it. Pictures are compared as rows of
 * 32-bit ARGB values, so PNG files that are compressed differently but hold the same pixels match.
 */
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

// A file that cannot be opened gives an empty string, just as an empty file does, so the
// comparisons test for existence before they read.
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
    // i stops at the first unequal byte, or at the shorter length when one text is a prefix of the
    // other: "abc" against "abcd" reports byte 3.
    std::size_t i = 0;
    while (i < expected.size() && i < actual.size() && expected[i] == actual[i])
        ++i;
    return ::testing::AssertionFailure()
           << path << " differs from the actual output at byte " << i << " (expected "
           << expected.size() << " bytes, got " << actual.size() << "); actual output in " << path
           << ".actual";
}

namespace {

// A binary PGM or PPM, as pdftoppm writes them.
Picture DecodeNetpbm(std::string_view bytes) {
    Picture p;
    std::istringstream in{std::string(bytes)};
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the samples. Skipping more could
    // swallow samples whose values equal a blank or a newline.
    in.get();
    if (!in || (magic != "P5" && magic != "P6") || max != 255 || w <= 0 || h <= 0) return p;
    const int channels = magic == "P5" ? 1 : 3;
    std::string raw(std::size_t(w) * std::size_t(h) * channels, '\0');
    in.read(raw.data(), std::streamsize(raw.size()));
    if (!in) return p;
    // The size is set only after all samples have been read, so a truncated file still returns the
    // empty picture.
    p.width = w, p.height = h;
    for (std::size_t i = 0; i < raw.size(); i += channels) {
        // Going through uint8_t keeps a sample of 0x80 at 128 where char is signed; as a grey
        // value it becomes the pixel 0xFF808080.
        auto c = [&](int k) { return uint32_t(uint8_t(raw[i + k])); };
        p.pixels.push_back(0xFF000000u |
                           (channels == 1 ? c(0) * 0x010101u : c(0) << 16 | c(1) << 8 | c(2)));
    }
    return p;
}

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
    // Cairo reports a failed decode through an error surface, not a null pointer, so the status
    // decides here and the surface is destroyed on both paths.
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        p.width = cairo_image_surface_get_width(s);
        p.height = cairo_image_surface_get_height(s);
        const int stride = cairo_image_surface_get_stride(s);
        // Cairo leaves the top byte of an RGB24 pixel undefined. Without forcing it to 0xFF, equal
        // colours could compare as different.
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

Picture DecodePicture(std::string_view bytes) {
    // PNG data starts with the byte 0x89, so a leading "P" is enough to select the Netpbm reader.
    // Empty input goes to Decode, whose first read fails, and gives an empty picture.
    return bytes.substr(0, 1) == "P" ? DecodeNetpbm(bytes) : Decode(bytes);
}

::testing::AssertionResult MatchesGoldenPicture(const std::string& path, std::string_view png) {
    const std::string full = SourcePath(path);
    if (Regenerating()) {
        WriteFile(full, png);
        return ::testing::AssertionSuccess() << "regenerated " << path;
    }
    // replace_extension turns chart.png into chart.actual.png; the full path is for writing, the
    // relative one for the messages.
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
    // A golden file that does not decode comes back without a size and so fails the size check
    // below.
    const Picture expected = Decode(ReadFile(full));
    if (expected.width != actual.width || expected.height != actual.height) {
        WriteFile(actualPath, png);
        return ::testing::AssertionFailure()
               << path << " is " << expected.width << "x" << expected.height
               << " pixels, the actual picture " << actual.width << "x" << actual.height
               << "; the actual one in " << shownPath;
    }
    // differ++ runs for unequal pixels alone, and its old value of 0 marks the first of them.
    // Pixels lie row by row, so index 1285 at width 640 is reported as x 5, y 2.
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

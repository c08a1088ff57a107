// Golden files: expected output kept beside the tests. A mismatch writes the actual output next to
// the golden file (NAME.actual, ignored by git) and fails. Byte streams are compared byte for
// byte, pictures pixel for pixel. With SPUR_REGENERATE=1 in the environment the golden file is
// rewritten instead (tools/regen-golden.sh).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// path is relative to the source tree, e.g. "tests/hpplot/golden/frame.hgl".
::testing::AssertionResult MatchesGolden(const std::string& path, std::string_view actual);
// A golden picture: the golden PNG and the actual PNG (its bytes) are decoded and compared pixel
// by pixel, so that the same pixels encoded otherwise still match. A mismatch writes the actual
// PNG next to the golden one (NAME.actual.png) and says how many pixels differ and where the
// first one is.
::testing::AssertionResult MatchesGoldenPicture(const std::string& path, std::string_view png);
std::string ReadFile(const std::string& path);

// A decoded picture: 0xAARRGGBB per pixel, top row first; width 0 when the bytes are no picture.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + x]; }
    // The mean of red, green and blue.
    int grey(int x, int y) const {
        uint32_t p = at(x, y);
        return int(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3);
    }
};
// A PNG, or a binary PGM or PPM (as pdftoppm writes them).
Picture DecodePicture(std::string_view bytes);
std::string SourcePath(const std::string& relative);

} // namespace testsupport

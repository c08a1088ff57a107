// Pictures read back from PNG and PGM files, for tests that look at pixels.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, row by row
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
    // The mean of red, green and blue.
    int grey(int x, int y) const {
        uint32_t p = at(x, y);
        return int(((p >> 16 & 255) + (p >> 8 & 255) + (p & 255)) / 3);
    }
};

// A PNG file (any pixel format) or a binary PGM/PPM; empty when it cannot be read.
Picture ReadPicture(const std::string& path);

// The pixels of the PNG file at pngPath against the golden picture at path (relative to the
// source tree): a mismatch copies the file next to the golden one as NAME.actual.png; with
// SPUR_REGENERATE=1 the golden file is replaced by it.
::testing::AssertionResult MatchesGoldenPicture(const std::string& path,
                                                const std::string& pngPath);

} // namespace testsupport

// A PNG file's pixels, decoded for tests that look at pictures as the user sees them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, top row first
    uint32_t at(int x, int y) const {
        return rgb[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// Empty (0x0) when the bytes are not a PNG image.
Pixels DecodePng(const std::string& bytes);

} // namespace testsupport

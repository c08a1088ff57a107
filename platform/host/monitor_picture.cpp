/*
 * Resamples a raster through one index table per axis. nearestSamples fills such a table, and
 * scaledPicture looks up rows and columns in two of them, so the division is done per row and per
 * column, not per pixel. The other two functions supply 4:3 sizes.
 */
#include "platform/host/monitor_picture.h"

#include <algorithm>

namespace platform {

// From 200 to 480, target 2 takes 5 * 200 / 960 = 1 and target 479 takes 959 * 200 / 960 = 199,
// the last source pixel.
std::vector<int> nearestSamples(int from, int to) {
    std::vector<int> source(static_cast<std::size_t>(std::max(to, 0)));
    // Each target pixel takes the source pixel under its centre.
    for (int i = 0; i < to; ++i)
        source[std::size_t(i)] = int((int64_t(2 * i + 1) * from) / (2 * int64_t(to)));
    return source;
}

ScreenPicture scaledPicture(const ScreenPicture& picture, int width, int height) {
    ScreenPicture out;
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height));
    const std::vector<int> column = nearestSamples(picture.width, width);
    const std::vector<int> row = nearestSamples(picture.height, height);
    for (int y = 0; y < height; ++y) {
        const uint32_t* src =
            &picture.pixels[std::size_t(row[std::size_t(y)]) * std::size_t(picture.width)];
        uint32_t* dst = &out.pixels[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x)
            dst[x] = src[column[std::size_t(x)]];
    }
    return out;
}

// For 800x500, 2400 exceeds 2000, so the height limits and the width becomes 666.
Extent fourByThreeWithin(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (int64_t(width) * 3 > int64_t(height) * 4)
        width = int(int64_t(height) * 4 / 3);
    else
        height = int(int64_t(width) * 3 / 4);
    return {std::max(width, 1), std::max(height, 1)};
}

int monitorHeight(const ScreenPicture& picture) {
    return picture.width * 3 / 4;
}

} // namespace platform

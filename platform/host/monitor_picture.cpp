#include "platform/host/monitor_picture.h"

#include <algorithm>

namespace platform {

ScreenPicture scaledPicture(const ScreenPicture& picture, int width, int height) {
    ScreenPicture out;
    if (picture.width <= 0 || picture.height <= 0 || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.pixels.resize(std::size_t(width) * std::size_t(height));
    // Each target pixel takes the source pixel under its centre.
    std::vector<int> column(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        column[std::size_t(x)] = int((int64_t(2 * x + 1) * picture.width) / (2 * int64_t(width)));
    for (int y = 0; y < height; ++y) {
        const int sy = int((int64_t(2 * y + 1) * picture.height) / (2 * int64_t(height)));
        const uint32_t* src = &picture.pixels[std::size_t(sy) * std::size_t(picture.width)];
        uint32_t* dst = &out.pixels[std::size_t(y) * std::size_t(width)];
        for (int x = 0; x < width; ++x)
            dst[x] = src[column[std::size_t(x)]];
    }
    return out;
}

Extent fourByThreeWithin(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (int64_t(width) * 3 > int64_t(height) * 4)
        width = int(int64_t(height) * 4 / 3);
    else
        height = int(int64_t(width) * 3 / 4);
    return {std::max(width, 1), std::max(height, 1)};
}

ScreenPicture monitorPicture(const ScreenPicture& picture) {
    return scaledPicture(picture, picture.width, picture.width * 3 / 4);
}

} // namespace platform

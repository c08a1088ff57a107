/*
 * Encodes a screen picture as PNG bytes through one shared helper, whose flag picks the picture's
 * own rows or rows resampled to the monitor's height.
 */
#include "platform/host/screen_png.h"

#include "platform/formats/png.h"
#include "platform/host/monitor_picture.h"

#include <new>

namespace platform {

namespace {

// The picture as it is, or at the monitor's shape.
std::string Encoded(const ScreenPicture& picture, bool monitorShape) {
    // The encoder gets a bare pointer, so a short buffer must stop here; signs are tested before
    // the casts to unsigned.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height))
        return {};
    // Only running out of memory gives an empty result; other exceptions reach the caller.
    try {
        if (!monitorShape) return EncodePng(picture.pixels.data(), picture.width, picture.height);
        return EncodePng(picture.pixels.data(), picture.width,
                         nearestSamples(picture.height, monitorHeight(picture)));
    } catch (const std::bad_alloc&) {
        return {}; // no memory for the picture
    }
}

} // namespace

std::string screenPicturePng(const ScreenPicture& picture) {
    return Encoded(picture, false);
}

std::string monitorPicturePng(const ScreenPicture& picture) {
    return Encoded(picture, true);
}

} // namespace platform

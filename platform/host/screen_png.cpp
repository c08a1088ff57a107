#include "platform/host/screen_png.h"

#include "platform/core/png_encode.h"

#include <new>

namespace platform {

std::string screenPicturePng(const ScreenPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < std::size_t(picture.width) * std::size_t(picture.height))
        return {};
    try {
        return EncodePng(picture.pixels.data(), picture.width, picture.height);
    } catch (const std::bad_alloc&) {
        return {}; // no memory for the picture
    }
}

} // namespace platform

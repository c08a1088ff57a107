/*
 * Decodes through DecodePicture and masks off each pixel's top byte, so 0xFFFF8000 becomes
 * 0xFF8000; the pixel order stays.
 */
#include "support/png_pixels.h"

#include "support/golden.h"

namespace testsupport {

Pixels DecodePng(const std::string& bytes) {
    const Picture picture = DecodePicture(bytes);
    Pixels p;
    p.width = picture.width;
    p.height = picture.height;
    p.rgb.reserve(picture.pixels.size());
    for (uint32_t v : picture.pixels)
        p.rgb.push_back(v & 0xFFFFFF);
    return p;
}

} // namespace testsupport

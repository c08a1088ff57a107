#include "platform/video/raster_picture.h"

namespace platform {

ScreenPicture bankedPicture(const Memory& mem, const BankedRaster& r, uint32_t foreground) {
    constexpr uint32_t kBankBytes = 0x2000;
    ScreenPicture p;
    p.width = r.width;
    p.height = r.height;
    p.pixels.assign(std::size_t(r.width) * std::size_t(r.height), 0x000000);
    const uint32_t base = FarPtr{r.segment, 0}.linear();
    for (int row = 0; row < r.height; ++row) {
        uint32_t line = base + kBankBytes * uint32_t(row % r.banks) +
                        uint32_t(r.rowBytes) * uint32_t(row / r.banks);
        for (int x = 0; x < r.width; ++x)
            if (mem.read8(line + uint32_t(x / 8)) & (0x80 >> (x % 8)))
                p.pixels[std::size_t(row) * std::size_t(r.width) + std::size_t(x)] = foreground;
    }
    return p;
}

} // namespace platform

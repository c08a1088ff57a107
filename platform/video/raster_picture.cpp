/*
 * Expands one-bit pixels from banked memory into 32-bit pixels, writing the rows one after another
 * without gaps.
 */
#include "platform/video/raster_picture.h"

#include <algorithm>

namespace platform {

void bankedPicture(const Memory& mem, const BankedRaster& r, uint32_t foreground,
                   ScreenPicture& p) {
    constexpr uint32_t kBankBytes = 0x2000;
    p.width = r.width;
    p.height = r.height;
    p.pixels.resize(std::size_t(r.width) * std::size_t(r.height));
    const uint32_t base = FarPtr{r.segment, 0}.linear();
    uint32_t* out = p.pixels.data();
    for (int row = 0; row < r.height; ++row) {
        // With four banks of 90 bytes, row 5 lies in bank 1, second line: 2000h + 5Ah past the
        // base.
        const uint32_t line = base + kBankBytes * uint32_t(row % r.banks) +
                              uint32_t(r.rowBytes) * uint32_t(row / r.banks);
        // Eight pixels from each byte, leftmost in bit 7.
        for (int x = 0; x < r.width; x += 8) {
            const unsigned byte = mem.read8(line + uint32_t(x / 8));
            const int n = std::min(8, r.width - x);
            // Negating the unsigned bit gives all ones or zero, so masking yields foreground or
            // black.
            for (int bit = 0; bit < n; ++bit)
                out[bit] = foreground & -uint32_t(byte >> (7 - bit) & 1);
            out += n;
        }
    }
}

} // namespace platform

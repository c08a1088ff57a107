/*
 * Copies a banked raster out of memory at once, but expands it to pixels only when the returned
 * function is called. That function shares ownership of the copy, so later writes to display
 * memory do not alter the picture.
 */
#include "platform/video/raster_picture.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace {

constexpr uint32_t kBankBytes = 0x2000;

// The picture of the raster's bytes (its banks one after the other).
void BankedPicture(const uint8_t* bytes, const BankedRaster& r, uint32_t foreground,
                   ScreenPicture& p) {
    p.width = r.width;
    p.height = r.height;
    p.pixels.resize(std::size_t(r.width) * std::size_t(r.height));
    uint32_t* out = p.pixels.data();
    for (int row = 0; row < r.height; ++row) {
        // With four banks of 90-byte rows, row 5 is the second line of bank 1: 2000h + 90 = 205Ah.
        const uint8_t* line = bytes + kBankBytes * uint32_t(row % r.banks) +
                              uint32_t(r.rowBytes) * uint32_t(row / r.banks);
        // Eight pixels from each byte, leftmost in bit 7.
        for (int x = 0; x < r.width; x += 8) {
            const unsigned byte = line[x / 8];
            // Stops a width that is not a multiple of 8 from spilling into the next row.
            const int n = std::min(8, r.width - x);
            for (int bit = 0; bit < n; ++bit)
                out[bit] = foreground & -uint32_t(byte >> (7 - bit) & 1);
            out += n;
        }
    }
}

} // namespace

FrozenScreen frozenBanked(const Memory& mem, const BankedRaster& r, uint32_t foreground) {
    const std::size_t n = kBankBytes * std::size_t(r.banks);
    std::shared_ptr<uint8_t[]> bytes(new uint8_t[n]);
    mem.copyOut(FarPtr{r.segment, 0}.linear(), bytes.get(), n);
    return
        [bytes, r, foreground](ScreenPicture& p) { BankedPicture(bytes.get(), r, foreground, p); };
}

} // namespace platform

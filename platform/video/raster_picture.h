// The picture of a two-colour raster whose rows are spread over interleaved banks of 8 KiB (the
// Hercules graphics page: four banks of 90-byte rows; the CGA 640x200 page: two banks of 80).
#pragma once
#include "platform/core/memory.h"
#include "platform/video/display.h"

namespace platform {

struct BankedRaster {
    uint16_t segment;
    int width, height;
    int banks;
    int rowBytes;
};

// The raster as it is in memory now, its picture in foreground on black.
FrozenScreen frozenBanked(const Memory& mem, const BankedRaster& r, uint32_t foreground);

} // namespace platform

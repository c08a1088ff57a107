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

// The raster's picture into p, in foreground on black.
void bankedPicture(const Memory& mem, const BankedRaster& r, uint32_t foreground, ScreenPicture& p);

} // namespace platform

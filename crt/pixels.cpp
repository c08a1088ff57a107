/*
 * Defines once the mask table and dash counter that raster drivers share.
 */
#include "crt/pixels.h"

namespace crt {

const std::array<uint8_t, 8> pixelMasks = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
uint16_t lineStyleCounter = 0;

} // namespace crt

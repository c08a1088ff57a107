// What the raster drivers share: the bit of each pixel in its byte and the dash counter of their
// stepped lines.
#pragma once
#include <array>
#include <cstdint>

namespace crt {

// Bit of pixel x in its byte: pixelMasks[x mod 8], the leftmost pixel in bit 7.
extern const std::array<uint8_t, 8> pixelMasks;

// The dash counter shared by the stepped lines of the raster drivers; carried across lines.
extern uint16_t lineStyleCounter;

} // namespace crt

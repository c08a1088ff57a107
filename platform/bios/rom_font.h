// The 8x8 character bitmaps of the ROM (codes 0 to 127): 8 bytes per character, top row first,
// the leftmost pixel in bit 7. The BIOS copies them to F000:FA6E.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

using FontBitmaps = std::array<std::array<uint8_t, 8>, 128>;
const FontBitmaps& romFont8x8();

} // namespace platform

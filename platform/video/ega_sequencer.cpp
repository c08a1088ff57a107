/*
 * Stores data register writes, dropping indexes 5..7 and the map mask's high nibble.
 */
#include "platform/video/ega_sequencer.h"

namespace platform {

void EgaSequencer::write(uint8_t value) {
    if (index >= kCount) return;
    registers[index] = index == kMapMask ? uint8_t(value & 0x0F) : value;
}

} // namespace platform

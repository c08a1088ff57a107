/*
 * Decodes the alternating address and data bytes of one port into the palette and mode registers
 * that the EGA card reads directly.
 */
#include "platform/video/ega_attribute_controller.h"

namespace platform {

void EgaAttributeController::write(uint8_t value) {
    if (!dataNext_) {
        index = value;
        dataNext_ = true;
        return;
    }
    dataNext_ = false;
    // The mask drops bit 5 for the choice only: address 31h selects 11h, while index keeps 31h.
    const uint8_t reg = index & kAddressMask;
    if (reg < kPaletteSize) {
        palette[reg] = value & 0x3F;
        return;
    }
    switch (reg) {
    case kModeControl:
        modeControl = value;
        break;
    case kOverscan:
        overscan = value & 0x3F;
        break;
    case kColourPlaneEnable:
        colourPlaneEnable = value & 0x3F;
        break;
    case kHorizontalPanning:
        horizontalPanning = value & 0x0F;
        break;
    default:
        break;
    }
}

} // namespace platform

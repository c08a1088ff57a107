/*
 * Holds the nine data registers by number: a write stores the value cut to the bits its register
 * has, so a read returns the cut value, not the byte written. Other numbers are ignored on write
 * and read as FFh.
 */
#include "platform/video/ega_graphics_controller.h"

namespace platform {

void EgaGraphicsController::set(uint8_t reg, uint8_t value) {
    switch (reg) {
    case kSetReset:
        setReset = value & 0x0F;
        break;
    case kEnableSetReset:
        enableSetReset = value & 0x0F;
        break;
    case kColourCompare:
        colourCompare = value & 0x0F;
        break;
    case kDataRotate:
        // Keeps the rotate count and the function: F8h is held as 18h, XOR with no rotation.
        dataRotate = value & 0x1F;
        break;
    case kReadMapSelect:
        readMapSelect = value & 0x03;
        break;
    case kMode:
        // Bits 2, 6 and 7 are dropped, so FFh reads back as 3Bh.
        mode = value & 0x3B;
        break;
    case kMiscellaneous:
        miscellaneous = value & 0x0F;
        break;
    case kColourDontCare:
        colourDontCare = value & 0x0F;
        break;
    case kBitMask:
        bitMask = value;
        break;
    default:
        break;
    }
}

uint8_t EgaGraphicsController::get(uint8_t reg) const {
    switch (reg) {
    case kSetReset:
        return setReset;
    case kEnableSetReset:
        return enableSetReset;
    case kColourCompare:
        return colourCompare;
    case kDataRotate:
        return dataRotate;
    case kReadMapSelect:
        return readMapSelect;
    case kMode:
        return mode;
    case kMiscellaneous:
        return miscellaneous;
    case kColourDontCare:
        return colourDontCare;
    case kBitMask:
        return bitMask;
    default:
        return 0xFF;
    }
}

} // namespace platform

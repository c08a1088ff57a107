/*
 * Bounds the data port: the 5-bit index can select 18 to 31, where writes are dropped and reads
 * give 0.
 */
#include "platform/chips/crtc6845.h"

namespace platform {

namespace {
constexpr uint8_t kCursorHigh = 14, kCursorLow = 15, kLightPenHigh = 16;
}

void Crtc6845::writeData(uint8_t value) {
    if (index_ < kLightPenHigh) regs_[index_] = value;
}

uint8_t Crtc6845::readData() const {
    if (index_ == kCursorHigh || index_ == kCursorLow ||
        (index_ >= kLightPenHigh && index_ < kRegisters))
        return regs_[index_];
    return 0;
}

} // namespace platform

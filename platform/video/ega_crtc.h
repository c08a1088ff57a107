// The EGA's CRT controller, after the IBM Enhanced Graphics Adapter technical reference: a
// 6845-like controller with 25 registers behind the address port 3D4h and the data port 3D5h (at
// 3B4h/3B5h when the card drives a monochrome display, which this one does not). Registers
// 0Ch..0Fh (start address, cursor location) read back, 10h..11h read as the light pen (0
// here); the others are write-only and read 0. Input status 1 at 3DAh shows the vertical
// retrace in bit 3 and the display enable in bit 0.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct EgaCrtc {
    static constexpr uint16_t kAddressPort = 0x3D4, kDataPort = 0x3D5, kInputStatusPort = 0x3DA;
    enum Register : uint8_t {
        kHorizontalTotal = 0x00,
        kHorizontalDisplayEnd = 0x01,
        kStartHorizontalBlank = 0x02,
        kEndHorizontalBlank = 0x03,
        kStartHorizontalRetrace = 0x04,
        kEndHorizontalRetrace = 0x05,
        kVerticalTotal = 0x06,
        kOverflow = 0x07,
        kPresetRowScan = 0x08,
        kMaximumScanLine = 0x09,
        kCursorStart = 0x0A,
        kCursorEnd = 0x0B,
        kStartAddressHigh = 0x0C,
        kStartAddressLow = 0x0D,
        kCursorLocationHigh = 0x0E,
        kCursorLocationLow = 0x0F,
        kVerticalRetraceStart = 0x10, // light pen high when read
        kVerticalRetraceEnd = 0x11,   // light pen low when read
        kVerticalDisplayEnd = 0x12,
        kOffset = 0x13,
        kUnderlineLocation = 0x14,
        kStartVerticalBlank = 0x15,
        kEndVerticalBlank = 0x16,
        kModeControl = 0x17,
        kLineCompare = 0x18,
        kCount = 0x19
    };

    void selectRegister(uint8_t value) { index = uint8_t(value & 0x1F); }
    void write(uint8_t value) {
        if (index < kCount) registers[index] = value;
    }
    uint8_t read() const {
        return index >= kStartAddressHigh && index <= kCursorLocationLow ? registers[index] : 0;
    }
    // Input status 1 as the beam shows it: each look finds it in the other half of the frame,
    // inside the vertical retrace or outside, so every wait for an edge of the retrace ends.
    uint8_t inputStatus() {
        inRetrace_ = !inRetrace_;
        return uint8_t(inRetrace_ ? 0x09 : 0x00);
    }

    uint8_t index = 0;
    std::array<uint8_t, kCount> registers{};

  private:
    bool inRetrace_ = false;
};

} // namespace platform

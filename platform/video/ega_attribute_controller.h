// The EGA's attribute controller, after the IBM Enhanced Graphics Adapter technical reference:
// one port, 3C0h, taking an address and then a data byte in turn (a flip-flop, set back to the
// address by a read of input status 1 at 3DAh). Registers 00h..0Fh are the palette (6-bit
// colours, bits 0..2 blue, green, red at 2/3, bits 3..5 at 1/3), 10h the mode control (bit 0
// graphics), 11h the overscan (border) colour, 12h the colour plane enable, 13h the horizontal
// pel panning. Bit 5 of the address gives the palette back to the display. The registers are
// write-only.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct EgaAttributeController {
    static constexpr uint16_t kPort = 0x3C0;
    static constexpr uint8_t kPaletteSize = 16;
    enum Register : uint8_t {
        kModeControl = 0x10,
        kOverscan = 0x11,
        kColourPlaneEnable = 0x12,
        kHorizontalPanning = 0x13,
        kCount = 0x14
    };
    static constexpr uint8_t kAddressMask = 0x1F, kPaletteToDisplay = 0x20;
    static constexpr uint8_t kModeGraphics = 0x01;

    // A write to 3C0h: the address or the data, in turn.
    void write(uint8_t value);
    // A read of input status 1: the next write is an address.
    void resetFlipFlop() { dataNext_ = false; }

    uint8_t index = 0; // the address as last written, bit 5 included
    std::array<uint8_t, kPaletteSize> palette{};
    uint8_t modeControl = 0;
    uint8_t overscan = 0; // the border
    uint8_t colourPlaneEnable = 0x0F;
    uint8_t horizontalPanning = 0;

  private:
    bool dataNext_ = false;
};

} // namespace platform

// The IBM Enhanced Graphics Adapter, after its technical reference: display memory behind A000h
// (four planes with their latches, ega_planes.h) and the register files that steer it, one file
// each: the sequencer (3C4h/3C5h), the graphics controller (3CEh/3CFh), the attribute controller
// (3C0h) and the CRT controller with input status 1 (3D4h/3D5h, 3DAh). With the attribute
// controller in graphics it shows the 640x350 16-colour picture of the planes while the graphics
// controller maps them at A000h, and the CGA-compatible 640x200 page at B800h (white on black)
// while it maps B800h; the BIOS sets those registers for each mode.
#pragma once
#include "platform/video/display.h"
#include "platform/video/ega_attribute_controller.h"
#include "platform/video/ega_crtc.h"
#include "platform/video/ega_graphics_controller.h"
#include "platform/video/ega_planes.h"
#include "platform/video/ega_sequencer.h"

#include <cstdint>

namespace platform {

class EgaCard : public PortDevice, public MemoryWindow, public GraphicsAdapter {
  public:
    static constexpr uint16_t kSegment = 0xA000;
    static constexpr int kWidth = 640, kHeight = 350, kRowBytes = 80;
    // The palette the BIOS loads at a mode set (and the card's at power-on).
    static constexpr uint8_t kDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

    // Attaches its ports and maps its memory at A000h.
    explicit EgaCard(Machine& m);
    ~EgaCard() override;

    std::vector<uint16_t> ports() const override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    // MemoryWindow: the CPU's view of A000h.
    uint8_t windowRead(uint16_t offset) override { return planes.cpuRead(offset); }
    void windowWrite(uint16_t offset, uint8_t value) override { planes.cpuWrite(offset, value); }
    void windowFill(uint16_t offset, uint8_t value, std::size_t n) override {
        planes.cpuFill(offset, value, n);
    }

    // GraphicsAdapter.
    bool graphicsShown() const override { return planarShown() || cgaPageShown(); }
    FrozenScreen freeze() const override;

    EgaSequencer sequencer;
    EgaGraphicsController gc;
    EgaAttributeController attributes;
    EgaCrtc crtc;
    EgaPlanes planes{sequencer, gc};

  private:
    bool planarShown() const;
    bool cgaPageShown() const;

    Machine& m_;
};

// 0xRRGGBB of a 6-bit EGA colour (bits 0..2 blue, green, red at 2/3; bits 3..5 at 1/3).
uint32_t egaColourToRgb(uint8_t colour);
// The card fitted in the machine, or nullptr.
EgaCard* egaCard(Machine& m);

} // namespace platform

// The EGA card: display memory behind A000h (planes, latches, graphics controller), the
// sequencer's map mask, the attribute controller's palette and the colour CRT controller. It
// shows the 640x350 16-colour picture while BIOS mode 10h is on.
#pragma once
#include "platform/chips/crtc6845.h"
#include "platform/video/display.h"
#include "platform/video/ega_planes.h"

#include <array>
#include <cstdint>

namespace platform {

class EgaCard : public PortDevice, public MemoryWindow, public GraphicsAdapter {
  public:
    static constexpr uint16_t kSegment = 0xA000;
    static constexpr int kWidth = 640, kHeight = 350, kRowBytes = 80;
    static constexpr uint8_t kDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                                    0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

    explicit EgaCard(Machine& m);
    ~EgaCard() override;

    // PortDevice: sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh, CRTC 3D4h/3D5h.
    std::vector<uint16_t> ports() const override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    // MemoryWindow: the CPU's view of A000h.
    uint8_t windowRead(uint16_t offset) override { return planes.cpuRead(offset); }
    void windowWrite(uint16_t offset, uint8_t value) override { planes.cpuWrite(offset, value); }

    // GraphicsAdapter.
    bool graphicsShown() const override;
    void capture(ScreenPicture& p) const override;

    // The BIOS side: mode 10h with its register defaults, and the palette registers.
    void setGraphicsMode(bool keepMemory);
    void setPaletteRegister(uint8_t index, uint8_t colour);
    void setBorder(uint8_t colour) { border = colour & 0x3F; }

    EgaPlanes planes;
    uint8_t sequencerIndex = 0;
    uint8_t gcIndex = 0;
    Crtc6845 crtc; // colour CRT controller at 3D4h/3D5h
    std::array<uint8_t, 16> palette{};
    uint8_t border = 0;

  private:
    Machine& m_;
    bool graphicsMode_ = false;
};

// 0xRRGGBB of a 6-bit EGA colour (bits 0..2 blue, green, red at 2/3; bits 3..5 at 1/3).
uint32_t egaColourToRgb(uint8_t colour);
// The card fitted in the machine, or nullptr.
EgaCard* egaCard(Machine& m);

} // namespace platform

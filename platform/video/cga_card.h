// The IBM colour/graphics monitor adapter, after its technical reference: 16 KiB at B800h
// (repeated at BC00h) holding the text page or the 640x200 two-colour page, on the 6845 card
// skeleton at 3D4h: mode control 3D8h (bit 1 graphics, bit 3 video on, bit 4 640 dots), status
// 3DAh (bit 3 vertical retrace, bit 0 display enable), and its own colour select 3D9h (low
// nibble: the foreground of the 640-dot mode).
#pragma once
#include "platform/video/crtc_card.h"
#include "platform/video/display.h"

namespace platform {

class CgaCard final : public Crtc6845Card, public GraphicsAdapter {
  public:
    static constexpr int kWidth = 640, kHeight = 200;

    explicit CgaCard(Machine& m);

    bool graphicsShown() const override;
    bool dark() const override;
    FrozenScreen freeze() const override;

  private:
    void ownPortOut(uint16_t port, uint8_t value) override;

    uint8_t colourSelect_ = 0x30;
};

// The 16 colours of the IRGB palette as 0xRRGGBB.
uint32_t irgbColour(unsigned index);
// The CGA 640x200 page at B800h as it is now, in the given colour on black.
FrozenScreen frozenCgaHighRes(const Memory& mem, uint32_t foreground);

} // namespace platform

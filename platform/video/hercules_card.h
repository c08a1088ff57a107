// The Hercules graphics card, after Hercules's manual of the card: a monochrome text display at
// B000h and two 720x348 graphics pages (B000h and B800h) in its 64 KiB, on the MDA's 6845 card
// skeleton at 3B4h: mode control 3B8h (bit 1 graphics, bit 3 video on, bit 7 page 1), status
// 3BAh (bit 7 vertical retrace, bit 0 horizontal), and its own configuration switch 3BFh (bit 0
// allows graphics, bit 1 maps page 1).
#pragma once
#include "platform/video/crtc_card.h"
#include "platform/video/display.h"

namespace platform {

class HerculesCard final : public Crtc6845Card, public GraphicsAdapter {
  public:
    static constexpr int kWidth = 720, kHeight = 348;

    explicit HerculesCard(Machine& m);

    bool graphicsShown() const override;
    bool dark() const override;
    FrozenScreen freeze() const override;

    uint8_t configuration() const { return configuration_; }

  private:
    uint8_t status(bool inRetrace) const override;
    void ownPortOut(uint16_t port, uint8_t value) override;
    void mapPageOne();

    uint8_t configuration_ = 0;
};

} // namespace platform

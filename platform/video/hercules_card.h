// The Hercules graphics card: a monochrome text display at B000h and two 720x348 graphics pages
// (B000h and B800h) in its 64 KiB. Ports: CRT controller 3B4h/3B5h, mode control 3B8h (bit 1
// graphics, bit 3 video on, bit 7 page 1), status 3BAh (bit 7 vertical retrace, bit 0
// horizontal), configuration switch 3BFh (bit 0 allows graphics, bit 1 maps page 1).
#pragma once
#include "platform/chips/crtc6845.h"
#include "platform/core/machine.h"
#include "platform/video/display.h"

namespace platform {

class HerculesCard final : public PortDevice, public GraphicsAdapter {
  public:
    static constexpr int kWidth = 720, kHeight = 348;

    explicit HerculesCard(Machine& m);
    ~HerculesCard() override;

    std::vector<uint16_t> ports() const override { return {0x3B4, 0x3B5, 0x3B8, 0x3BA, 0x3BF}; }
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    bool graphicsShown() const override;
    bool dark() const override;
    void capture(ScreenPicture& p) const override;

    uint8_t modeControl() const { return modeControl_; }
    uint8_t configuration() const { return configuration_; }
    const Crtc6845& crtc() const { return crtc_; }

  private:
    void mapPageOne();

    Machine& m_;
    Crtc6845 crtc_;
    uint8_t modeControl_ = 0x29; // text, video on, blinking, as the BIOS leaves it
    uint8_t configuration_ = 0;
};

} // namespace platform

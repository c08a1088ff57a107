// The IBM colour graphics adapter: 16 KiB at B800h (repeated at BC00h) holding the text page or
// the 640x200 two-colour page. Ports: CRT controller 3D4h/3D5h, mode control 3D8h (bit 1
// graphics, bit 3 video on, bit 4 640 dots), colour select 3D9h (low nibble: the foreground of
// the 640-dot mode), status 3DAh (bit 3 vertical retrace, bit 0 display enable).
#pragma once
#include "platform/chips/crtc6845.h"
#include "platform/core/machine.h"
#include "platform/video/display.h"

namespace platform {

class CgaCard final : public PortDevice, public GraphicsAdapter {
  public:
    static constexpr int kWidth = 640, kHeight = 200;

    explicit CgaCard(Machine& m);
    ~CgaCard() override;

    std::vector<uint16_t> ports() const override { return {0x3D4, 0x3D5, 0x3D8, 0x3D9, 0x3DA}; }
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    bool graphicsShown() const override;
    bool dark() const override;
    void capture(ScreenPicture& p) const override;

    uint8_t modeControl() const { return modeControl_; }
    uint8_t colourSelect() const { return colourSelect_; }
    const Crtc6845& crtc() const { return crtc_; }

  private:
    Machine& m_;
    Crtc6845 crtc_;
    uint8_t modeControl_ = 0x29; // 80x25 text, video on
    uint8_t colourSelect_ = 0x30;
};

// The 16 colours of the IRGB palette as 0xRRGGBB.
uint32_t irgbColour(unsigned index);
// The CGA 640x200 page at B800h in the given colour on black, into p.
void cgaHighResPicture(const Memory& mem, uint32_t foreground, ScreenPicture& p);

} // namespace platform

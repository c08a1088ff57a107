// The IBM monochrome display adapter: 80x25 text in 4 KiB at B000h, which repeats through the
// whole 32 KiB window up to B7FFh. Ports: CRT controller 3B4h/3B5h, mode control 3B8h, status
// 3BAh (bit 0 horizontal retrace, bit 3 video). It shows no graphics.
#pragma once
#include "platform/chips/crtc6845.h"
#include "platform/core/machine.h"

namespace platform {

class MdaCard final : public PortDevice {
  public:
    explicit MdaCard(Machine& m);
    ~MdaCard() override;

    std::vector<uint16_t> ports() const override { return {0x3B4, 0x3B5, 0x3B8, 0x3BA}; }
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    const Crtc6845& crtc() const { return crtc_; }

  private:
    Machine& m_;
    Crtc6845 crtc_;
    uint8_t modeControl_ = 0x29;
};

} // namespace platform

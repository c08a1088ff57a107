// What the MDA, the CGA and the Hercules card share, after the IBM technical reference of the
// monochrome display and printer adapter and of the colour/graphics adapter (and Hercules's
// manual of its graphics card, which keeps the MDA's ports): a 6845 CRT controller behind an
// index port at the card's base (3B4h or 3D4h) and a data port after it, a write-only mode
// control register at base + 4, and a status register at base + 6 that shows the beam. A card
// adds its own ports (the CGA's colour select, the Hercules configuration switch) and its own
// meaning of the mode control bits. The card attaches its ports when it is made.
#pragma once
#include "platform/chips/crtc6845.h"
#include "platform/core/machine.h"

#include <cstdint>
#include <vector>

namespace platform {

class Crtc6845Card : public PortDevice {
  public:
    ~Crtc6845Card() override;
    Crtc6845Card(const Crtc6845Card&) = delete;
    Crtc6845Card& operator=(const Crtc6845Card&) = delete;

    std::vector<uint16_t> ports() const final { return ports_; }
    uint8_t in(uint16_t port) final;
    void out(uint16_t port, uint8_t value) final;

    uint8_t modeControl() const { return modeControl_; }
    const Crtc6845& crtc() const { return crtc_; }

  protected:
    // base: the index port (3B4h or 3D4h); ownPorts: the card's ports beside the controller's,
    // the mode control's and the status'; modeControl: the mode as the BIOS leaves it at start.
    Crtc6845Card(Machine& m, uint16_t base, std::vector<uint16_t> ownPorts, uint8_t modeControl);

    // The status byte while the beam is inside the vertical retrace or outside it.
    virtual uint8_t status(bool inRetrace) const { return inRetrace ? 0xF9 : 0xF0; }
    // A write to one of the card's own ports.
    virtual void ownPortOut(uint16_t, uint8_t) {}

    Machine& m_;

  private:
    uint16_t base_;
    std::vector<uint16_t> ports_;
    Crtc6845 crtc_;
    uint8_t modeControl_;
};

} // namespace platform

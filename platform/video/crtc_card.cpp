/*
 * Routes port reads and writes for a 6845-based card among the controller, the mode control and
 * status ports, and the derived card's own ports.
 */
#include "platform/video/crtc_card.h"

namespace platform {

namespace {
constexpr uint16_t kData = 1, kModeControl = 4, kStatus = 6; // from the base
}

Crtc6845Card::Crtc6845Card(Machine& m, uint16_t base, std::vector<uint16_t> ownPorts,
                           uint8_t modeControl)
    : m_(m), base_(base), modeControl_(modeControl) {
    ports_ = {base, uint16_t(base + kData), uint16_t(base + kModeControl),
              uint16_t(base + kStatus)};
    ports_.insert(ports_.end(), ownPorts.begin(), ownPorts.end());
    m_.ports.attach(*this);
}

Crtc6845Card::~Crtc6845Card() {
    m_.ports.detach(*this);
}

uint8_t Crtc6845Card::in(uint16_t port) {
    if (port == base_ + kData) return crtc_.readData();
    if (port == base_ + kStatus) return status(crtc_.nextInRetrace());
    return 0xFF; // the index, the mode control and the card's own ports are write-only
}

void Crtc6845Card::out(uint16_t port, uint8_t value) {
    // The controller is offered each write first, by its offset from the base (3D8h on base 3D4h
    // is 4); true means it took the write.
    if (crtc_.portOut(unsigned(port - base_), value)) return;
    if (port == base_ + kModeControl)
        modeControl_ = value;
    else
        ownPortOut(port, value);
}

} // namespace platform

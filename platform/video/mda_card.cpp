/*
 * Makes one 4 KiB page answer at eight places in its window, and offers port writes to the CRT
 * controller before storing the mode control byte.
 */
#include "platform/video/mda_card.h"

namespace platform {

namespace {
constexpr unsigned kFirstPage = 0xB0, kWindowEnd = 0xB8; // 4 KiB pages B000h..B7FFh
}

MdaCard::MdaCard(Machine& m) : m_(m) {
    for (unsigned p = kFirstPage; p < kWindowEnd; ++p)
        m_.mem.mapPage(p, kFirstPage, true);
    m_.ports.attach(*this);
}

MdaCard::~MdaCard() {
    m_.ports.detach(*this);
}

uint8_t MdaCard::in(uint16_t port) {
    switch (port) {
    case 0x3B5:
        return crtc_.readData();
    case 0x3BA:
        // Bits 0 and 3 are set together in retrace and clear together outside it.
        return uint8_t(crtc_.nextInRetrace() ? 0xF9 : 0xF0);
    default:
        return 0xFF;
    }
}

void MdaCard::out(uint16_t port, uint8_t value) {
    if (crtc_.portOut(unsigned(port - 0x3B4), value)) return;
    switch (port) {
    case 0x3B8:
        modeControl_ = value;
        break;
    default:
        break;
    }
}

} // namespace platform

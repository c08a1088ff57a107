/*
 * Maps eight 4 KiB pages onto the first, so linear B1000h reaches the byte at B0000h.
 */
#include "platform/video/mda_card.h"

namespace platform {

namespace {
constexpr unsigned kFirstPage = 0xB0, kWindowEnd = 0xB8; // 4 KiB pages B000h..B7FFh
}

MdaCard::MdaCard(Machine& m) : Crtc6845Card(m, 0x3B4, {}, 0x29) {
    for (unsigned p = kFirstPage; p < kWindowEnd; ++p)
        m_.mem.mapPage(p, kFirstPage, true);
}

} // namespace platform

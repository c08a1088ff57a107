/*
 * Models the colour/graphics adapter's picture: the base class handles the port traffic and keeps
 * the mode control, and freeze() combines that with the colour select kept here.
 */
#include "platform/video/cga_card.h"

#include "platform/video/raster_picture.h"

namespace platform {

namespace {
constexpr uint8_t kModeGraphics = 0x02, kModeVideoOn = 0x08;
constexpr unsigned kFirstPage = 0xB8, kRepeatFirst = 0xBC, kRepeatEnd = 0xC0;
constexpr uint16_t kColourSelectPort = 0x3D9;
} // namespace

uint32_t irgbColour(unsigned index) {
    index &= 0x0F;
    if (index == 6) return 0xAA5500; // brown
    // The intensity bit lifts all three parts: index 12 (1100b) gives red FFh with green and blue
    // 55h, FF5555h.
    uint32_t level = (index & 8) ? 0x55 : 0x00;
    auto part = [&](unsigned bit) { return (index & bit) ? level + 0xAA : level; };
    return part(4) << 16 | part(2) << 8 | part(1);
}

FrozenScreen frozenCgaHighRes(const Memory& mem, uint32_t foreground) {
    return frozenBanked(mem, {0xB800, CgaCard::kWidth, CgaCard::kHeight, 2, 80}, foreground);
}

CgaCard::CgaCard(Machine& m) : Crtc6845Card(m, 0x3D4, {kColourSelectPort}, 0x29) {
    for (unsigned p = kRepeatFirst; p < kRepeatEnd; ++p)
        m_.mem.mapPage(p, kFirstPage + (p - kRepeatFirst), true);
}

void CgaCard::ownPortOut(uint16_t port, uint8_t value) {
    if (port == kColourSelectPort) colourSelect_ = value;
}

bool CgaCard::graphicsShown() const {
    return (modeControl() & kModeGraphics) && (modeControl() & kModeVideoOn);
}

bool CgaCard::dark() const {
    return !(modeControl() & kModeVideoOn);
}

FrozenScreen CgaCard::freeze() const {
    if (dark()) return frozenBlack(kWidth, kHeight);
    // The register's start value, 30h, has a low nibble of 0, so the foreground stays black until
    // a program writes 3D9h.
    return frozenCgaHighRes(m_.mem, irgbColour(colourSelect_));
}

} // namespace platform

/*
 * Models the colour graphics adapter as a few port registers over ordinary machine memory. Port
 * writes set the mode and the colour, and capture combines these with the bytes at B800h into a
 * picture, so the card keeps no copy of the screen.
 */
#include "platform/video/cga_card.h"

#include "platform/video/raster_picture.h"

namespace platform {

namespace {
constexpr uint8_t kModeGraphics = 0x02, kModeVideoOn = 0x08;
constexpr unsigned kFirstPage = 0xB8, kRepeatFirst = 0xBC, kRepeatEnd = 0xC0;
} // namespace

// Bits 2, 1 and 0 add AAh to red, green and blue, and bit 3 adds 55h to all three: 4 gives AA0000h
// and 12 gives FF5555h. By that rule 6 would be AAAA00h, so brown is a case of its own.
uint32_t irgbColour(unsigned index) {
    index &= 0x0F;
    if (index == 6) return 0xAA5500; // brown
    uint32_t level = (index & 8) ? 0x55 : 0x00;
    auto part = [&](unsigned bit) { return (index & bit) ? level + 0xAA : level; };
    return part(4) << 16 | part(2) << 8 | part(1);
}

void cgaHighResPicture(const Memory& mem, uint32_t foreground, ScreenPicture& p) {
    bankedPicture(mem, {0xB800, CgaCard::kWidth, CgaCard::kHeight, 2, 80}, foreground, p);
}

CgaCard::CgaCard(Machine& m) : m_(m) {
    // Pages are 4 KiB: BCh to BFh are mapped to B8h to BBh in turn, which makes the 16 KiB repeat.
    for (unsigned p = kRepeatFirst; p < kRepeatEnd; ++p)
        m_.mem.mapPage(p, kFirstPage + (p - kRepeatFirst), true);
    m_.ports.attach(*this);
}

CgaCard::~CgaCard() {
    m_.ports.detach(*this);
}

uint8_t CgaCard::in(uint16_t port) {
    switch (port) {
    case 0x3D5:
        return crtc_.readData();
    case 0x3DA:
        return uint8_t(crtc_.nextInRetrace() ? 0xF9 : 0xF0);
    default:
        return 0xFF;
    }
}

void CgaCard::out(uint16_t port, uint8_t value) {
    // The CRT controller is offered the write first, numbered from 3D4h, so 3D8h reaches it as 4.
    if (crtc_.portOut(unsigned(port - 0x3D4), value)) return;
    switch (port) {
    case 0x3D8:
        modeControl_ = value;
        break;
    case 0x3D9:
        colourSelect_ = value;
        break;
    default:
        break;
    }
}

bool CgaCard::graphicsShown() const {
    return (modeControl_ & kModeGraphics) && (modeControl_ & kModeVideoOn);
}

bool CgaCard::dark() const {
    return !(modeControl_ & kModeVideoOn);
}

void CgaCard::capture(ScreenPicture& p) const {
    // The graphics bit is not tested here: with video on, memory is drawn as the 640x200 page even
    // in a text mode, so ask graphicsShown first.
    if (dark())
        paintBlack(p, kWidth, kHeight);
    else
        cgaHighResPicture(m_.mem, irgbColour(colourSelect_), p);
}

} // namespace platform

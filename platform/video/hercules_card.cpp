/*
 * Keeps the two control registers written through the ports and derives from them which memory
 * answers, whether graphics show and which picture is captured. Writes are offered to the CRT
 * controller first, and what it does not take reaches the card's own registers. The card stays
 * attached to the machine's ports from construction to destruction, so the Machine must outlive
 * it.
 */
#include "platform/video/hercules_card.h"

#include "platform/video/raster_picture.h"

namespace platform {

namespace {
constexpr uint8_t kModeGraphics = 0x02, kModeVideoOn = 0x08, kModePageOne = 0x80;
constexpr uint8_t kConfigGraphics = 0x01, kConfigPageOne = 0x02;
constexpr unsigned kPageOneFirst = 0xB8, kPageOneEnd = 0xC0; // 4 KiB pages of B800h..BFFFh
constexpr uint32_t kGreen = 0x33FF66;
} // namespace

HerculesCard::HerculesCard(Machine& m) : m_(m) {
    mapPageOne();
    m_.ports.attach(*this);
}

HerculesCard::~HerculesCard() {
    m_.ports.detach(*this);
}

// Page 1 answers at B800h only while the configuration switch maps it.
void HerculesCard::mapPageOne() {
    bool mapped = (configuration_ & kConfigPageOne) != 0;
    for (unsigned p = kPageOneFirst; p < kPageOneEnd; ++p)
        m_.mem.mapPage(p, p, mapped);
}

uint8_t HerculesCard::in(uint16_t port) {
    switch (port) {
    case 0x3B5:
        return crtc_.readData();
    case 0x3BA: {
        // The retrace state is asked for once so that both bits agree: the port reads F1h in
        // retrace and 70h outside it.
        bool retrace = crtc_.nextInRetrace();
        return uint8_t((retrace ? 0x80 : 0x00) | (retrace ? 0x01 : 0x00) | 0x70);
    }
    default:
        return 0xFF; // the index, mode control and configuration ports are write-only
    }
}

void HerculesCard::out(uint16_t port, uint8_t value) {
    if (crtc_.portOut(unsigned(port - 0x3B4), value)) return;
    switch (port) {
    case 0x3B8:
        modeControl_ = value;
        break;
    case 0x3BF:
        configuration_ = value;
        mapPageOne();
        break;
    default:
        break;
    }
}

bool HerculesCard::graphicsShown() const {
    return (modeControl_ & kModeGraphics) && (modeControl_ & kModeVideoOn) &&
           (configuration_ & kConfigGraphics);
}

bool HerculesCard::dark() const {
    return !(modeControl_ & kModeVideoOn);
}

void HerculesCard::capture(ScreenPicture& p) const {
    if (dark()) {
        paintBlack(p, kWidth, kHeight);
        return;
    }
    // Both registers must agree: with page 1 selected but not mapped, the picture still comes from
    // B000h.
    bool pageOne = (modeControl_ & kModePageOne) && (configuration_ & kConfigPageOne);
    bankedPicture(m_.mem, {uint16_t(pageOne ? 0xB800 : 0xB000), kWidth, kHeight, 4, 90}, kGreen, p);
}

} // namespace platform

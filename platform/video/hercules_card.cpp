/*
 * Adds two graphics pages to the shared 6845 card. Mode control asks for graphics and a page,
 * while the configuration switch must allow each; a write to the switch also remaps page 1 at
 * once. Freezing the screen combines both registers to pick the page.
 */
#include "platform/video/hercules_card.h"

#include "platform/video/raster_picture.h"

namespace platform {

namespace {
constexpr uint8_t kModeGraphics = 0x02, kModeVideoOn = 0x08, kModePageOne = 0x80;
constexpr uint8_t kConfigGraphics = 0x01, kConfigPageOne = 0x02;
constexpr uint16_t kConfigurationPort = 0x3BF;
constexpr unsigned kPageOneFirst = 0xB8, kPageOneEnd = 0xC0; // 4 KiB pages of B800h..BFFFh
constexpr uint32_t kGreen = 0x33FF66;
} // namespace

// Text, video on, blinking, as the BIOS leaves it.
HerculesCard::HerculesCard(Machine& m) : Crtc6845Card(m, 0x3B4, {kConfigurationPort}, 0x29) {
    // The configuration is still 0 here, so page 1 starts unmapped.
    mapPageOne();
}

// Page 1 answers at B800h only while the configuration switch maps it.
void HerculesCard::mapPageOne() {
    bool mapped = (configuration_ & kConfigPageOne) != 0;
    for (unsigned p = kPageOneFirst; p < kPageOneEnd; ++p)
        m_.mem.mapPage(p, p, mapped);
}

uint8_t HerculesCard::status(bool inRetrace) const {
    // Both retrace bits move together: F1h in retrace, 70h outside it.
    return uint8_t((inRetrace ? 0x80 : 0x00) | (inRetrace ? 0x01 : 0x00) | 0x70);
}

void HerculesCard::ownPortOut(uint16_t port, uint8_t value) {
    if (port != kConfigurationPort) return;
    configuration_ = value;
    mapPageOne();
}

bool HerculesCard::graphicsShown() const {
    return (modeControl() & kModeGraphics) && (modeControl() & kModeVideoOn) &&
           (configuration_ & kConfigGraphics);
}

bool HerculesCard::dark() const {
    return !(modeControl() & kModeVideoOn);
}

FrozenScreen HerculesCard::freeze() const {
    if (dark()) return frozenBlack(kWidth, kHeight);
    // Page 1 needs both bits: mode control 8Ah shows B800h with configuration 03h, but B000h with
    // 01h.
    bool pageOne = (modeControl() & kModePageOne) && (configuration_ & kConfigPageOne);
    return frozenBanked(m_.mem, {uint16_t(pageOne ? 0xB800 : 0xB000), kWidth, kHeight, 4, 90},
                        kGreen);
}

} // namespace platform

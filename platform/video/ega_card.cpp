/*
 * Fits the EGA into the machine and draws its picture. Port writes load the registers, processor
 * accesses at A000h go through the plane logic, and capture turns plane bits into colours through
 * the palette. The BIOS calls at the end find the card in the machine and change the same planes
 * and palette. The picture counts as shown only after setGraphicsMode and while the BIOS mode byte
 * holds 10h.
 */
#include "platform/video/ega_card.h"

#include "platform/core/bios_data_area.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint32_t kBdaMode = biosData(kBdaVideoMode);
constexpr uint32_t kBdaColumnsWord = biosData(kBdaColumns);
constexpr uint8_t kGraphicsMode = 0x10;

} // namespace

// Bits 0 to 2 give a part AAh and bits 3 to 5 add 55h to it. Colour 14h has bits 2 and 4 set, so
// red is AAh, green 55h and blue 0: AA5500h, a brown. Colour 3Fh gives FFFFFFh.
uint32_t egaColourToRgb(uint8_t colour) {
    auto level = [colour](int primary, int secondary) {
        return uint32_t((colour >> primary & 1) * 0xAA + (colour >> secondary & 1) * 0x55);
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

EgaCard::EgaCard(Machine& m) : m_(m) {
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), palette.begin());
}

// Takes back the window and the ports that installEgaCard handed out, so the machine keeps no
// pointer to a card that is gone.
EgaCard::~EgaCard() {
    m_.mem.unmapWindow(this);
    m_.ports.detach(*this);
}

std::vector<uint16_t> EgaCard::ports() const {
    return {0x3C4, 0x3C5, 0x3CE, 0x3CF, 0x3D4, 0x3D5};
}

uint8_t EgaCard::in(uint16_t port) {
    switch (port) {
    case 0x3C4:
        return sequencerIndex;
    case 0x3C5:
        // Of the sequencer's registers only the map mask, number 2, is held; the others read as
        // FFh and writes to them are dropped.
        return sequencerIndex == 2 ? planes.mapMask : 0xFF;
    case 0x3CE:
        return gcIndex;
    case 0x3CF:
        return planes.gc.get(gcIndex);
    case 0x3D4:
        return crtc.selectedRegister();
    case 0x3D5:
        return crtc.readData();
    default:
        return 0xFF;
    }
}

void EgaCard::out(uint16_t port, uint8_t value) {
    switch (port) {
    case 0x3C4:
        sequencerIndex = value & 0x07;
        break;
    case 0x3C5:
        if (sequencerIndex == 2) planes.mapMask = value & 0x0F;
        break;
    case 0x3CE:
        gcIndex = value & 0x0F;
        break;
    case 0x3CF:
        planes.gc.set(gcIndex, value);
        break;
    case 0x3D4:
        crtc.selectRegister(value);
        break;
    case 0x3D5:
        crtc.writeData(value);
        break;
    default:
        break;
    }
}

bool EgaCard::graphicsShown() const {
    // The flag stays true once set, so a return to text is noticed through the mode byte alone.
    return graphicsMode_ && m_.mem.read8(kBdaMode) == kGraphicsMode;
}

void EgaCard::capture(ScreenPicture& pic) const {
    // Outside graphics the result is an empty picture of 0 by 0, not a black one, so a caller must
    // be ready for no pixels.
    if (!graphicsShown()) {
        pic.width = pic.height = 0;
        pic.pixels.clear();
        return;
    }
    pic.width = kWidth;
    pic.height = kHeight;
    // Pixels left from an earlier picture are not cleared by this; the loops below overwrite all
    // 224,000 of them.
    pic.pixels.resize(size_t(kWidth) * kHeight);
    uint32_t rgb[16];
    // The palette is converted once for the whole picture, which leaves a plain table lookup for
    // each pixel.
    for (int c = 0; c < 16; ++c)
        rgb[c] = egaColourToRgb(palette[std::size_t(c)]);
    uint32_t* out = pic.pixels.data();
    // Eight pixels from each byte of the four planes, leftmost in bit 7.
    for (int y = 0; y < kHeight; ++y)
        for (int b = 0; b < kWidth / 8; ++b) {
            // The last byte is at 349 * 80 + 79 = 27,999, so the offset fits in 16 bits.
            const auto offset = uint16_t(y * kRowBytes + b);
            const unsigned p0 = planes.plane(0, offset), p1 = planes.plane(1, offset),
                           p2 = planes.plane(2, offset), p3 = planes.plane(3, offset);
            if ((p0 | p1 | p2 | p3) == 0) { // eight pixels of colour 0, as most of a chart is
                out = std::fill_n(out, 8, rgb[0]);
                continue;
            }
            // Plane p supplies bit p of the colour: with plane bytes 80h, 0, 80h, 0 the leftmost
            // pixel is 5 and the other seven are 0.
            for (int bit = 7; bit >= 0; --bit)
                *out++ = rgb[(p0 >> bit & 1) | (p1 >> bit & 1) << 1 | (p2 >> bit & 1) << 2 |
                             (p3 >> bit & 1) << 3];
        }
}

void EgaCard::setGraphicsMode(bool keepMemory) {
    planes.gc = EgaGraphicsRegisters{};
    planes.gc.miscellaneous = 0x05; // graphics, A000h for 64 KiB
    // With all four bits set, every plane takes part in a colour compare read, and the map mask
    // below opens all four planes to writes.
    planes.gc.colourDontCare = 0x0F;
    planes.mapMask = 0x0F;
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), palette.begin());
    border = 0;
    // Kept memory still meets fresh registers and the default palette; only the plane bytes
    // survive.
    if (!keepMemory) planes.clear();
    graphicsMode_ = true;
    m_.mem.write8(kBdaMode, kGraphicsMode);
    m_.mem.write16(kBdaColumnsWord, 80);
}

void EgaCard::setPaletteRegister(uint8_t index, uint8_t colour) {
    // An index of 16 or more is ignored, and the colour is cut to the six bits that egaColourToRgb
    // decodes.
    if (index < palette.size()) palette[index] = colour & 0x3F;
}

EgaCard* egaCard(Machine& m) {
    return m.get<EgaCard>();
}

void installEgaCard(Machine& m) {
    EgaCard& card = m.make<EgaCard>(m);
    m.ports.attach(card);
    // A000h >> 12 is Ah, the number of the 64 KiB block the window covers.
    m.mem.mapWindow(EgaCard::kSegment >> 12, &card);
    auto* registry = m.get<DisplayRegistry>();
    // The registry is made here if no earlier adapter made it. Its order matters, since the first
    // adapter found showing graphics is the one the host sees.
    if (!registry) registry = &m.make<DisplayRegistry>();
    registry->add(&card);
}

bool egaSetGraphicsMode(Machine& m, bool keepMemory) {
    EgaCard* card = egaCard(m);
    if (!card) return false;
    card->setGraphicsMode(keepMemory);
    return true;
}

void egaPaletteCall(Machine& m, Registers& r) {
    EgaCard* card = egaCard(m);
    if (!card) return;
    switch (r.al()) {
    case 0x00:
        card->setPaletteRegister(r.bl(), r.bh());
        break;
    case 0x01:
        card->setBorder(r.bh());
        break;
    case 0x02: {
        // ES:DX points to 17 bytes: the 16 palette registers in order, then the border colour.
        FarPtr table{r.es, r.dx};
        for (uint8_t i = 0; i < 16; ++i)
            card->setPaletteRegister(i, m.mem.read8(table + i));
        card->setBorder(m.mem.read8(table + 16u));
        break;
    }
    default:
        break;
    }
}

} // namespace platform

/*
 * Joins the EGA's register groups and its plane memory into one device on the machine's ports and
 * address space, and makes pictures from them. Port reads and writes are handed on to the group
 * that owns the port. freeze() reads the registers to choose between the CGA-style page, the
 * planar page and an empty picture. For the planar page it copies the cells and resolves the
 * palette at once, leaving the conversion to pixels until the returned function is called.
 */
#include "platform/video/ega_card.h"

#include "platform/video/cga_card.h"

#include <algorithm>
#include <array>
#include <memory>

namespace platform {

// Each part adds AAh for its primary bit and 55h for its secondary one. Colour 14h (010100b) has
// bit 2, primary red, and bit 4, secondary green, which gives AA5500h.
uint32_t egaColourToRgb(uint8_t colour) {
    auto level = [colour](int primary, int secondary) {
        return uint32_t((colour >> primary & 1) * 0xAA + (colour >> secondary & 1) * 0x55);
    };
    return level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3);
}

EgaCard::EgaCard(Machine& m) : m_(m) {
    // The palette member starts as all zeros, which would turn every pixel black until a program
    // loaded its own colours.
    std::copy(std::begin(kDefaultPalette), std::end(kDefaultPalette), attributes.palette.begin());
    m_.ports.attach(*this);
    m_.mem.mapWindow(kSegment >> 12, this);
}

// The port table and the memory map were given this object's address, so both must let go of it
// before it is destroyed.
EgaCard::~EgaCard() {
    m_.mem.unmapWindow(this);
    m_.ports.detach(*this);
}

std::vector<uint16_t> EgaCard::ports() const {
    return {EgaAttributeController::kPort,
            EgaSequencer::kAddressPort,
            EgaSequencer::kDataPort,
            EgaGraphicsController::kAddressPort,
            EgaGraphicsController::kDataPort,
            EgaCrtc::kAddressPort,
            EgaCrtc::kDataPort,
            EgaCrtc::kInputStatusPort};
}

uint8_t EgaCard::in(uint16_t port) {
    switch (port) {
    case EgaSequencer::kAddressPort:
        return sequencer.index;
    case EgaSequencer::kDataPort:
        return sequencer.read();
    case EgaGraphicsController::kAddressPort:
        return gc.index;
    case EgaGraphicsController::kDataPort:
        return gc.read();
    case EgaCrtc::kAddressPort:
        return crtc.index;
    case EgaCrtc::kDataPort:
        return crtc.read();
    case EgaCrtc::kInputStatusPort:
        // This read has a side effect: it makes the next write to 3C0h an address, whatever half
        // of the pair was due.
        attributes.resetFlipFlop();
        return crtc.inputStatus();
    default:
        return 0xFF; // the attribute controller is write-only
    }
}

void EgaCard::out(uint16_t port, uint8_t value) {
    switch (port) {
    case EgaAttributeController::kPort:
        attributes.write(value);
        break;
    case EgaSequencer::kAddressPort:
        sequencer.selectRegister(value);
        break;
    case EgaSequencer::kDataPort:
        sequencer.write(value);
        break;
    case EgaGraphicsController::kAddressPort:
        gc.selectRegister(value);
        break;
    case EgaGraphicsController::kDataPort:
        gc.write(value);
        break;
    case EgaCrtc::kAddressPort:
        crtc.selectRegister(value);
        break;
    case EgaCrtc::kDataPort:
        crtc.write(value);
        break;
    default:
        break;
    }
}

bool EgaCard::planarShown() const {
    return gc.planarGraphics() && (attributes.modeControl & EgaAttributeController::kModeGraphics);
}

bool EgaCard::cgaPageShown() const {
    constexpr uint8_t kMapB800 = 0x0C;
    // Three conditions must hold together: graphics in the graphics controller, both memory map
    // bits set, and graphics in the attribute controller.
    return (gc[EgaGraphicsController::kMiscellaneous] & EgaGraphicsController::kMiscGraphics) &&
           (gc[EgaGraphicsController::kMiscellaneous] & EgaGraphicsController::kMiscMemoryMap) ==
               kMapB800 &&
           (attributes.modeControl & EgaAttributeController::kModeGraphics);
}

namespace {

// The bits of a plane's byte spread over eight bytes, bit 7 (the leftmost pixel) in the first.
constexpr std::array<uint64_t, 256> kSpread = [] {
    std::array<uint64_t, 256> t{};
    // For b = 81h the entry is 0100000000000001h: the leftmost pixel lands in the lowest byte, the
    // rightmost in the highest.
    for (unsigned b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            t[b] |= uint64_t(b >> (7 - i) & 1) << (8 * i);
    return t;
}();

// The picture of the planes' first cells in the palette's colours.
void PlanarPicture(const uint32_t* cells, const std::array<uint32_t, 16>& rgb, ScreenPicture& pic) {
    pic.width = EgaCard::kWidth;
    pic.height = EgaCard::kHeight;
    pic.pixels.resize(size_t(EgaCard::kWidth) * EgaCard::kHeight);
    uint32_t* out = pic.pixels.data();
    // Eight pixels from each byte of the four planes, leftmost in bit 7.
    for (int at = 0; at < EgaCard::kHeight * EgaCard::kRowBytes; ++at) {
        // One cell holds the same byte position of all four planes, plane 0 in its low byte.
        const uint32_t cell = cells[at];
        if (cell == 0) { // eight pixels of colour 0, as most of a chart is
            out = std::fill_n(out, 8, rgb[0]);
            continue;
        }
        const unsigned p0 = cell & 0xFF, p1 = cell >> 8 & 0xFF, p2 = cell >> 16 & 0xFF,
                       p3 = cell >> 24;
        // The colours of the eight pixels, a byte each, leftmost first.
        const uint64_t colours =
            kSpread[p0] | kSpread[p1] << 1 | kSpread[p2] << 2 | kSpread[p3] << 3;
        for (int i = 0; i < 8; ++i)
            *out++ = rgb[colours >> (8 * i) & 15];
    }
}

} // namespace

FrozenScreen EgaCard::freeze() const {
    if (cgaPageShown()) return frozenCgaHighRes(m_.mem, irgbColour(15));
    // With neither graphics page on, the picture is 0 x 0 without pixels, so a caller must not
    // count on the card's usual size.
    if (!planarShown())
        return [](ScreenPicture& pic) {
            pic.width = pic.height = 0;
            pic.pixels.clear();
        };
    // Colours are looked up now, so a palette change after the freeze does not alter this picture.
    std::array<uint32_t, 16> rgb;
    for (int c = 0; c < 16; ++c)
        rgb[std::size_t(c)] = egaColourToRgb(attributes.palette[std::size_t(c)]);
    constexpr std::size_t kCells = std::size_t(kHeight) * kRowBytes;
    // std::function needs a callable that can be copied; the shared pointer lets its copies use
    // one block of cells, freed with the last of them.
    std::shared_ptr<uint32_t[]> cells(new uint32_t[kCells]);
    std::copy_n(planes.cells(), kCells, cells.get());
    return [cells, rgb](ScreenPicture& pic) { PlanarPicture(cells.get(), rgb, pic); };
}

EgaCard* egaCard(Machine& m) {
    return m.get<EgaCard>();
}

} // namespace platform

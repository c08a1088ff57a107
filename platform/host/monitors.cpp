/*
 * Works out what the tube of each display shows and draws it in the adapter's own pixels.
 * machineMonitors pairs the displays with their adapters; frame then takes the picture of the
 * first adapter that shows graphics or is dark, and otherwise draws the text page from display
 * memory with the ROM font. signature hashes display memory and the video state, so that a caller
 * can compare two values before drawing again. Both read the machine as it stands at the call,
 * through a plain pointer, so the machine must outlive its monitors.
 */
#include "platform/host/monitors.h"

#include "platform/bios/video_bios.h"
#include "platform/video/cga_card.h"
#include "platform/video/ega_card.h"

namespace platform {

namespace {

constexpr Monitor::Kind kMda{"MDA", true, 9, 14, 50, kMonoTextSegment};
constexpr Monitor::Kind kHercules{"Hercules", true, 9, 14, 50, kMonoTextSegment};
constexpr Monitor::Kind kCga{"CGA", false, 8, 8, 60, kColourTextSegment};
constexpr Monitor::Kind kEga{"EGA", false, 8, 14, 60, kColourTextSegment};

constexpr unsigned kColumns = 80;
constexpr uint32_t kGreen = 0x33FF66, kDimGreen = 0x22AA44;

// FNV-1a over 64-bit words.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(uint64_t v) { h = (h ^ v) * 1099511628211ull; }
    void addBytes(const uint8_t* p, std::size_t n) {
        // Only whole groups of eight bytes are added; a shorter tail would go unnoticed. The one
        // caller passes 10000h bytes, which divide evenly.
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            uint64_t w = 0;
            for (int b = 0; b < 8; ++b)
                w |= uint64_t(p[i + std::size_t(b)]) << (8 * b);
            add(w);
        }
    }
};

struct CellColours {
    uint32_t fg, bg;
    bool underline;
};

CellColours cellColours(uint8_t attr, bool monochrome) {
    if (!monochrome) return {irgbColour(attr & 0x0F), irgbColour((attr >> 4) & 0x07), false};
    const uint32_t fg = (attr & 0x08) ? kGreen : kDimGreen;
    // The mask leaves out the intensity and blink bits, so 00h, 08h, 80h and 88h are all blank:
    // text and ground both black.
    if ((attr & 0x77) == 0x00) return {0, 0, false};
    if ((attr & 0x77) == 0x70) return {0, kDimGreen, false}; // reverse video
    // Foreground bits 001 mean underlined: 01h is dim and underlined, 09h bright and underlined.
    // Other background bits do not matter here, the ground stays black.
    return {fg, 0, (attr & 0x07) == 0x01};
}

} // namespace

const GraphicsAdapter* Monitor::showing() const {
    // The first match wins. A monitor with an empty list, the monochrome one beside a colour card,
    // thus shows its text page at any time.
    for (const GraphicsAdapter* a : adapters_)
        if (a->graphicsShown() || a->dark()) return a;
    return nullptr;
}

ScreenPicture Monitor::frame() const {
    if (const GraphicsAdapter* a = showing()) return a->picture();
    return textFrame();
}

ScreenPicture Monitor::textFrame() const {
    const VideoBios* video = m_->get<VideoBios>();
    // The BIOS's column count and cursor belong to one text page only. A monitor whose segment is
    // another one is drawn with 80 columns and no cursor.
    const bool biosPage =
        video && video->textModeShown() && video->textSegment() == kind_.textSegment;
    const unsigned columns =
        biosPage ? std::max(1u, std::min(video->columns(), kColumns)) : kColumns;
    // The picture keeps the width of 80 cells: with 40 columns on the CGA each cell is 8 * (80 /
    // 40) = 16 pixels wide. The lower bound of 1 above keeps this division from dividing by zero.
    const int cw = kind_.cellWidth * int(kColumns / columns), ch = kind_.cellHeight;
    ScreenPicture p = blackPicture(int(kColumns) * kind_.cellWidth, int(kTextRows) * ch);
    const uint32_t base = FarPtr{kind_.textSegment, 0}.linear();
    const uint32_t font = kRomFont.linear();
    auto put = [&p](int x, int y, uint32_t c) {
        p.pixels[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = c;
    };
    for (unsigned row = 0; row < kTextRows; ++row)
        for (unsigned col = 0; col < columns; ++col) {
            const uint16_t cell = m_->mem.read16(base + 2 * (row * columns + col));
            const uint8_t code = uint8_t(cell);
            const CellColours c = cellColours(uint8_t(cell >> 8), kind_.monochrome);
            const int x0 = int(col) * cw, y0 = int(row) * ch;
            for (int y = 0; y < ch; ++y) {
                // The 8 rows of the glyph spread over the rows of the cell; the ninth column of
                // the monochrome cell stays blank.
                const uint8_t bits =
                    code < 0x80 ? m_->mem.read8(font + 8u * code + unsigned(y * 8 / ch)) : 0;
                const bool line = c.underline && y == ch - 1;
                for (int x = 0; x < cw; ++x) {
                    // Maps a pixel back to the glyph's column: in a 16-pixel cell x = 0 and 1 both
                    // give bit 0. In the 9-pixel cell x = 8 gives 8, past the glyph, and only an
                    // underline reaches it.
                    const int bit = x * kind_.cellWidth / cw;
                    const bool on = line || (bit < 8 && (bits & (0x80 >> bit)));
                    put(x0 + x, y0 + y, on ? c.fg : c.bg);
                }
            }
        }
    // The cursor: the scan lines of the BIOS cursor shape, in the colour of its cell's text.
    const uint16_t shape = biosPage ? video->cursorShape() : 0x2000;
    if (biosPage && !(shape & 0x2000) && video->cursorRow() < kTextRows &&
        video->cursorCol() < columns) {
        // On the EGA the shape counts 8 lines but the cell has 14: shape 0607h lights the lines
        // where y * 8 / 14 is 6 or 7, that is 11 to 13.
        const int lines = kind_.monochrome ? 14 : 8; // scan lines the BIOS shape counts in
        const int first = (shape >> 8) & 0x1F, last = shape & 0x1F;
        const uint16_t cell =
            m_->mem.read16(base + 2 * (video->cursorRow() * columns + video->cursorCol()));
        uint32_t colour = cellColours(uint8_t(cell >> 8), kind_.monochrome).fg;
        // In a cell whose text and ground are alike the cursor would vanish, so it gets a fixed
        // colour.
        if (colour == cellColours(uint8_t(cell >> 8), kind_.monochrome).bg)
            colour = kind_.monochrome ? kDimGreen : irgbColour(7);
        const int x0 = int(video->cursorCol()) * cw, y0 = int(video->cursorRow()) * ch;
        for (int y = 0; y < ch; ++y) {
            const int scan = y * lines / ch;
            // A start below the end line wraps round: first 6 and last 1 light scans 6, 7, 0 and
            // 1.
            const bool on =
                first <= last ? (scan >= first && scan <= last) : (scan >= first || scan <= last);
            if (!on) continue;
            for (int x = 0; x < cw; ++x)
                put(x0 + x, y0 + y, colour);
        }
    }
    return p;
}

uint64_t Monitor::signature() const {
    Hash h;
    for (const GraphicsAdapter* a : adapters_)
        h.add(uint64_t(a->graphicsShown()) << 1 | uint64_t(a->dark()));
    if (const VideoBios* video = m_->get<VideoBios>()) {
        h.add(video->mode());
        h.add(video->columns());
        h.add(uint64_t(video->cursorRow()) << 24 | uint64_t(video->cursorCol()) << 16 |
              video->cursorShape());
    }
    // Text and the CGA and Hercules pages all lie in B000h..BFFFh.
    static thread_local std::vector<uint8_t> buffer(0x10000);
    m_->mem.copyOut(FarPtr{kMonoTextSegment, 0}.linear(), buffer.data(), buffer.size());
    h.addBytes(buffer.data(), buffer.size());
    // The EGA's planes are read from the card, not through the window above. The card is looked up
    // on the machine, so the monochrome monitor beside it changes its signature with it too.
    if (const EgaCard* ega = m_->get<EgaCard>()) {
        for (int plane = 0; plane < 4; ++plane)
            for (uint32_t off = 0; off < uint32_t(EgaCard::kRowBytes * EgaCard::kHeight);
                 off += 8) {
                uint64_t w = 0;
                for (uint32_t b = 0; b < 8; ++b)
                    w |= uint64_t(ega->planes.plane(plane, uint16_t(off + b))) << (8 * b);
                h.add(w);
            }
        for (uint8_t c : ega->attributes.palette)
            h.add(c);
    }
    return h.h;
}

std::vector<Monitor> machineMonitors(Machine& m) {
    std::vector<GraphicsAdapter*> adapters;
    if (const auto* displays = m.get<DisplayRegistry>()) adapters = displays->adapters();
    std::vector<Monitor> out;
    switch (m.config().adapter) {
    case Adapter::Hercules:
        out.emplace_back(m, kHercules, adapters);
        break;
    case Adapter::Cga:
        out.emplace_back(m, kCga, adapters);
        break;
    case Adapter::Ega:
        out.emplace_back(m, kEga, adapters);
        break;
    case Adapter::CgaMono:
        out.emplace_back(m, kMda, std::vector<GraphicsAdapter*>{});
        out.emplace_back(m, kCga, adapters);
        break;
    case Adapter::EgaMono:
        out.emplace_back(m, kMda, std::vector<GraphicsAdapter*>{});
        out.emplace_back(m, kEga, adapters);
        break;
    }
    return out;
}

} // namespace platform

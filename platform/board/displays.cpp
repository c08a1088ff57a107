// Fits the display adapters of the configuration.
#include "platform/board/board.h"
#include "platform/video/cga_card.h"
#include "platform/video/display.h"
#include "platform/video/ega_card.h"
#include "platform/video/hercules_card.h"
#include "platform/video/mda_card.h"

namespace platform {

namespace {

constexpr unsigned kRomFirstPage = 0xC0, kRomEnd = 0xC8; // C000h..C7FFh: adapter ROM, or nothing
constexpr unsigned kMonoFirstPage = 0xB0, kColourFirstPage = 0xB8;

// Page numbers are segments divided by 100h, and end is excluded: B0h to B8h covers the eight
// pages of segments B000h..B7FFh.
void unfitted(Machine& m, unsigned first, unsigned end) {
    for (unsigned p = first; p < end; ++p)
        m.mem.mapPage(p, p, false);
}

} // namespace

void installDisplay(Machine& m) {
    DisplayRegistry& displays = m.make<DisplayRegistry>();
    unfitted(m, kRomFirstPage, kRomEnd);
    const Adapter a = m.config().adapter;
    const bool ega = a == Adapter::Ega || a == Adapter::EgaMono;
    switch (a) {
    case Adapter::Hercules:
        displays.add(&m.make<HerculesCard>(m));
        break;
    case Adapter::CgaMono:
    case Adapter::EgaMono:
        // The monochrome card is made but not added to displays here; the colour card fitted below
        // it is.
        m.make<MdaCard>(m);
        break;
    default:
        unfitted(m, kMonoFirstPage, kColourFirstPage);
        break;
    }
    // A Hercules stands alone, so the colour adapter is skipped; each other choice gets an EGA or
    // a CGA, for CgaMono and EgaMono beside the monochrome card.
    if (a == Adapter::Hercules) return;
    if (ega) {
        displays.add(&m.make<EgaCard>(m));
    } else {
        displays.add(&m.make<CgaCard>(m));
    }
}

} // namespace platform

#include "platform/bios/bios.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/printer_bios.h"
#include "platform/bios/rom_font.h"
#include "platform/bios/video_bios.h"
#include "platform/core/machine.h"

namespace platform {

namespace {

constexpr FarPtr kSignatureWord{kRomSegment, 0xE012};
constexpr uint16_t kBiosSignature = 0x5141; // "AQ"
constexpr int64_t kTicksPerDay = 0x1800B0;  // 18.2065 ticks per second

// Equipment word: one diskette drive (bit 0), initial video mode in bits 4-5 (10b colour 80x25,
// 11b monochrome 80x25), two serial ports (bits 9-11), one printer (bits 14-15).
uint16_t equipmentWord(Adapter a) {
    uint16_t video = monochromePrimary(a) ? 0x30 : 0x20;
    return uint16_t(0x0001 | video | (2u << 9) | (1u << 14));
}

// INT 1Ah: the tick count since midnight from the clock, with the midnight flag.
class TimeBios {
  public:
    explicit TimeBios(Machine& m) : m_(m) {}
    void call(Registers& r) {
        if (r.ah() != 0x00) return;
        m_.idle(); // programs read the tick count in busy loops until it moves on
        int64_t now = m_.clock().microsSinceMidnight();
        bool passedMidnight = now < lastMicros_;
        lastMicros_ = now;
        auto ticks = uint32_t(now * kTicksPerDay / Clock::kMicrosPerDay);
        r.cx = uint16_t(ticks >> 16);
        r.dx = uint16_t(ticks);
        r.setAl(passedMidnight ? 1 : 0);
    }

  private:
    Machine& m_;
    int64_t lastMicros_ = 0;
};

} // namespace

void installBios(Machine& m, PrinterPort& lpt1) {
    m.mem.write16(kEquipmentWord.linear(), equipmentWord(m.config().adapter));
    const FontBitmaps& font = romFont8x8();
    for (std::size_t c = 0; c < font.size(); ++c)
        m.mem.copyIn((kRomFont + uint32_t(c * 8)).linear(), font[c].data(), 8);
    if (m.config().biosSignature) m.mem.write16(kSignatureWord.linear(), kBiosSignature);

    installVideoBios(m);
    installKeyboardBios(m);
    installPrinterBios(m, lpt1);
    TimeBios& t = m.make<TimeBios>(m);
    m.installService(0x1A, [&t](Registers& r) { t.call(r); });
}

} // namespace platform

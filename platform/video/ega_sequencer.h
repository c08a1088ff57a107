// The EGA's sequencer, after the IBM Enhanced Graphics Adapter technical reference: an address
// register at 3C4h selecting one of five data registers at 3C5h (reset, clocking mode, map mask,
// character map select, memory mode). Of them the map mask takes effect here: the planes that a
// CPU write reaches. The data registers are write-only on the EGA; the map mask reads back, as
// the drivers of this machine have always found it.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct EgaSequencer {
    static constexpr uint16_t kAddressPort = 0x3C4, kDataPort = 0x3C5;
    enum Register : uint8_t {
        kReset = 0,
        kClockingMode = 1,
        kMapMask = 2, // bits 0..3: planes 0..3 written
        kCharacterMapSelect = 3,
        kMemoryMode = 4,
        kCount = 5
    };

    void selectRegister(uint8_t value) { index = uint8_t(value & 0x07); }
    void write(uint8_t value);
    uint8_t read() const { return index == kMapMask ? mapMask() : 0xFF; }
    uint8_t mapMask() const { return registers[kMapMask]; }

    uint8_t index = 0;
    std::array<uint8_t, kCount> registers{0, 0, 0x0F, 0, 0};
};

} // namespace platform

// The EGA's graphics controller, after the IBM Enhanced Graphics Adapter technical reference: an
// address register at 3CEh selecting one of nine data registers at 3CFh, which decide how CPU
// data, the latches and the set/reset colour combine on the way into the planes and which plane
// (or a colour compare) a CPU read sees. The registers read back.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

// The combining function of the data rotate register, bits 3..4.
enum class EgaFunction : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

struct EgaGraphicsController {
    static constexpr uint16_t kAddressPort = 0x3CE, kDataPort = 0x3CF;
    enum Register : uint8_t {
        kSetReset = 0,       // colour of set/reset writes (planes 0..3 in bits 0..3)
        kEnableSetReset = 1, // planes taking the set/reset colour in write mode 0
        kColourCompare = 2,  // colour looked for by read mode 1
        kDataRotate = 3,     // bits 0..2 rotate count, bits 3..4 function
        kReadMapSelect = 4,  // plane read in read mode 0
        kMode = 5,           // bits 0..1 write mode, bit 3 read mode
        kMiscellaneous = 6,  // graphics/text, memory map
        kColourDontCare = 7, // planes taking part in the read mode 1 compare
        kBitMask = 8,        // bits written from the combined data, the rest from latches
        kCount = 9
    };
    // Bits of the miscellaneous register.
    static constexpr uint8_t kMiscGraphics = 0x01; // graphics, not text
    static constexpr uint8_t kMiscMemoryMap =
        0x0C; // 00 A000h 128K, 01 A000h 64K, 10 B000h, 11 B800h

    // The bits each register keeps of what is written.
    static constexpr std::array<uint8_t, kCount> kWritable{0x0F, 0x0F, 0x0F, 0x1F, 0x03,
                                                           0x3B, 0x0F, 0x0F, 0xFF};

    void selectRegister(uint8_t value) { index = uint8_t(value & 0x0F); }
    void write(uint8_t value) {
        if (index < kCount) registers[index] = uint8_t(value & kWritable[index]);
    }
    uint8_t read() const { return index < kCount ? registers[index] : 0xFF; }
    uint8_t operator[](Register reg) const { return registers[reg]; }
    // Graphics with the planes at A000h.
    bool planarGraphics() const {
        const uint8_t misc = registers[kMiscellaneous];
        return (misc & kMiscGraphics) && (misc & kMiscMemoryMap) <= 0x04;
    }

    uint8_t index = 0;
    std::array<uint8_t, kCount> registers{0, 0, 0, 0, 0, 0, 0, 0, 0xFF};
};

} // namespace platform

// The EGA's graphics controller, after the IBM Enhanced Graphics Adapter technical reference: an
// address register at 3CEh selecting one of nine data registers at 3CFh, which decide how CPU
// data, the latches and the set/reset colour combine on the way into the planes and which plane
// (or a colour compare) a CPU read sees. The registers read back.
#pragma once
#include <cstdint>

namespace platform {

// The combining function of the data rotate register, bits 3..4.
enum class EgaFunction : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

struct EgaGraphicsController {
    static constexpr uint16_t kAddressPort = 0x3CE, kDataPort = 0x3CF;
    enum Register : uint8_t {
        kSetReset = 0,
        kEnableSetReset = 1,
        kColourCompare = 2,
        kDataRotate = 3,
        kReadMapSelect = 4,
        kMode = 5,
        kMiscellaneous = 6,
        kColourDontCare = 7,
        kBitMask = 8,
        kCount = 9
    };
    // Bits of the miscellaneous register.
    static constexpr uint8_t kMiscGraphics = 0x01; // graphics, not text
    static constexpr uint8_t kMiscMemoryMap =
        0x0C; // 00 A000h 128K, 01 A000h 64K, 10 B000h, 11 B800h

    void selectRegister(uint8_t value) { index = uint8_t(value & 0x0F); }
    void write(uint8_t value) { set(index, value); }
    uint8_t read() const { return get(index); }
    void set(uint8_t reg, uint8_t value);
    uint8_t get(uint8_t reg) const;
    // Graphics with the planes at A000h.
    bool planarGraphics() const {
        return (miscellaneous & kMiscGraphics) && (miscellaneous & kMiscMemoryMap) <= 0x04;
    }

    uint8_t index = 0;
    uint8_t setReset = 0;       // colour of set/reset writes (planes 0..3 in bits 0..3)
    uint8_t enableSetReset = 0; // planes taking the set/reset colour in write mode 0
    uint8_t colourCompare = 0;  // colour looked for by read mode 1
    uint8_t dataRotate = 0;     // bits 0..2 rotate count, bits 3..4 function
    uint8_t readMapSelect = 0;  // plane read in read mode 0
    uint8_t mode = 0;           // bits 0..1 write mode, bit 3 read mode
    uint8_t miscellaneous = 0;  // graphics/text, memory map
    uint8_t colourDontCare = 0; // planes taking part in the read mode 1 compare
    uint8_t bitMask = 0xFF;     // bits written from the combined data, the rest from latches
};

} // namespace platform

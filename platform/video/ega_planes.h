// The EGA display memory as the CPU sees it: four bit planes of 64 KiB, the four latches and the
// graphics controller that combines CPU data, latches and the set/reset colour on the way in and
// picks a plane or compares colours on the way out. The sequencer's map mask chooses the planes
// a write reaches.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

// Graphics controller registers, by index (port 3CEh selects, 3CFh writes).
struct EgaGraphicsRegisters {
    uint8_t setReset = 0;       // 0: colour of set/reset writes (planes 0..3 in bits 0..3)
    uint8_t enableSetReset = 0; // 1: planes taking the set/reset colour in write mode 0
    uint8_t colourCompare = 0;  // 2: colour looked for by read mode 1
    uint8_t dataRotate = 0;     // 3: bits 0..2 rotate count, bits 3..4 function
    uint8_t readMapSelect = 0;  // 4: plane read in read mode 0
    uint8_t mode = 0;           // 5: bits 0..1 write mode, bit 3 read mode
    uint8_t miscellaneous = 0;  // 6: memory map and graphics/text (kept, not decoded)
    uint8_t colourDontCare = 0; // 7: planes taking part in the read mode 1 compare
    uint8_t bitMask = 0xFF;     // 8: bits written from the combined data, the rest from latches

    static constexpr int kCount = 9;
    void set(uint8_t index, uint8_t value);
    uint8_t get(uint8_t index) const;
};

// The combining function of register 3, bits 3..4.
enum class EgaFunction : uint8_t { Replace = 0, And = 1, Or = 2, Xor = 3 };

class EgaPlanes {
  public:
    static constexpr uint32_t kPlaneBytes = 0x10000;

    EgaGraphicsRegisters gc;
    uint8_t mapMask = 0x0F; // sequencer register 2

    // A CPU read at the offset: the latches take the four plane bytes.
    uint8_t cpuRead(uint16_t offset);
    // A CPU write at the offset, through the write mode, function and masks.
    void cpuWrite(uint16_t offset, uint8_t value);

    uint8_t plane(int p, uint16_t offset) const { return planes_[p][offset]; }
    void setPlane(int p, uint16_t offset, uint8_t v) { planes_[p][offset] = v; }
    uint8_t latch(int p) const { return latches_[p]; }
    // The colour 0..15 of bit (7 - bit) of the byte at the offset, plane 0 in bit 0.
    uint8_t colourAt(uint16_t offset, int bit) const;
    void clear();

  private:
    std::array<std::array<uint8_t, kPlaneBytes>, 4> planes_{};
    std::array<uint8_t, 4> latches_{};
};

} // namespace platform

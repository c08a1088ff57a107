// The EGA display memory as the CPU sees it, after the IBM Enhanced Graphics Adapter technical
// reference: four bit planes of 64 KiB and the four latches, written and read as the graphics
// controller's registers say (CPU data, latches and the set/reset colour combined on the way in;
// a plane, or a colour compare, on the way out); the sequencer's map mask chooses the planes a
// write reaches.
#pragma once
#include "platform/video/ega_graphics_controller.h"
#include "platform/video/ega_sequencer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class EgaPlanes {
  public:
    static constexpr uint32_t kPlaneBytes = 0x10000;

    // The registers that steer the planes, the card's own, which outlive the planes.
    EgaPlanes(const EgaSequencer& sequencer, const EgaGraphicsController& gc)
        : sequencer_(sequencer), gc_(gc) {}

    // A CPU read at the offset: the latches take the four plane bytes.
    uint8_t cpuRead(uint16_t offset);
    // A CPU write at the offset, through the write mode, function and masks.
    void cpuWrite(uint16_t offset, uint8_t value);
    // n CPU writes of the same value from the offset on (n not past the planes' end): a write
    // changes no latch, so each plane takes the same byte all along.
    void cpuFill(uint16_t offset, uint8_t value, std::size_t n);

    uint8_t plane(int p, uint16_t offset) const { return uint8_t(cells_[offset] >> (8 * p)); }
    // The four planes' bytes at the offset, plane p in bits 8p to 8p + 7.
    uint32_t cell(uint16_t offset) const { return cells_[offset]; }
    // The cells from offset 0 on.
    const uint32_t* cells() const { return cells_.data(); }
    void setPlane(int p, uint16_t offset, uint8_t v) {
        const uint32_t byte = 0xFFu << (8 * p);
        cells_[offset] = (cells_[offset] & ~byte) | uint32_t(v) << (8 * p);
        allZero_ = false;
    }
    uint8_t latch(int p) const { return uint8_t(latches_ >> (8 * p)); }
    // The colour 0..15 of bit (7 - bit) of the byte at the offset, plane 0 in bit 0.
    uint8_t colourAt(uint16_t offset, int bit) const;
    void clear();

  private:
    // The byte each plane takes from a CPU write of the value (the map mask not applied), plane
    // p's in bits 8p to 8p + 7.
    uint32_t written(uint8_t value) const;
    // Write mode 2's bytes for the colour value (the data unchanged by the function).
    uint32_t painted(uint8_t value) const;
    // The bits of the planes the map mask lets writes reach.
    uint32_t reached() const;
    // A CPU write in any mode, to the planes the map mask lets it reach.
    [[gnu::noinline]] void writeThrough(uint16_t offset, uint8_t value);

    const EgaSequencer& sequencer_;
    const EgaGraphicsController& gc_;
    // The planes side by side, the four bytes of an offset in one cell (a pixel's read and write
    // take all four at once).
    std::array<uint32_t, kPlaneBytes> cells_{};
    bool allZero_ = true;  // nothing but 0 was ever written (the BIOS then need not clear)
    uint32_t latches_ = 0; // plane p's in bits 8p to 8p + 7
};

} // namespace platform

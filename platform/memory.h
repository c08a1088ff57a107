// The 1 MiB real-mode address space of the virtual PC.
#pragma once
#include "platform/farptr.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform {

class Memory {
  public:
    static constexpr uint32_t kSize = 1u << 20;

    Memory() { clear(); }
    void clear() { bytes_.fill(0); }

    uint8_t read8(uint32_t linear) const { return bytes_[linear & (kSize - 1)]; }
    void write8(uint32_t linear, uint8_t v) { bytes_[linear & (kSize - 1)] = v; }
    uint16_t read16(uint32_t linear) const {
        return uint16_t(read8(linear) | (read8(linear + 1) << 8));
    }
    void write16(uint32_t linear, uint16_t v) {
        write8(linear, uint8_t(v));
        write8(linear + 1, uint8_t(v >> 8));
    }

    uint8_t read8(FarPtr p) const { return read8(p.linear()); }
    void write8(FarPtr p, uint8_t v) { write8(p.linear(), v); }
    // A word access at offset FFFFh takes its high byte from offset 0 of the same segment.
    uint16_t read16(FarPtr p) const { return uint16_t(read8(p) | (read8(p + 1) << 8)); }
    void write16(FarPtr p, uint16_t v) {
        write8(p, uint8_t(v));
        write8(p + 1, uint8_t(v >> 8));
    }

    // Block copies between host buffers and the address space; they wrap at 1 MiB.
    void copyIn(uint32_t linear, const void* src, std::size_t n);
    void copyOut(uint32_t linear, void* dst, std::size_t n) const;
    void fill(uint32_t linear, uint8_t v, std::size_t n);

    // Direct view of a region that does not cross the end of the address space (screen memory).
    uint8_t* raw(uint32_t linear) { return &bytes_[linear & (kSize - 1)]; }
    const uint8_t* raw(uint32_t linear) const { return &bytes_[linear & (kSize - 1)]; }

  private:
    std::array<uint8_t, kSize> bytes_;
};

} // namespace platform

// Real-mode addresses: a segment and an offset, 16 bits each.
#pragma once
#include <cstdint>

namespace platform {

struct FarPtr {
    uint16_t seg = 0;
    uint16_t off = 0;

    // Linear address in the 1 MiB space; the 21st bit is dropped, so FFFF:0010 wraps to 0.
    constexpr uint32_t linear() const { return ((uint32_t(seg) << 4) + off) & 0xFFFFFu; }
    constexpr FarPtr operator+(uint32_t n) const { return FarPtr{seg, uint16_t(off + n)}; }
    constexpr bool isNil() const { return seg == 0 && off == 0; }
    friend constexpr bool operator==(FarPtr, FarPtr) = default;
};

} // namespace platform

// The register record handed to interrupt services.
#pragma once
#include <cstdint>

namespace platform {

// Holds eight 16-bit registers and two flags, all zero or clear at first, and gives byte access to
// AX, BX, CX and DX through four static helpers. The halves are computed, not stored, so a write
// to ax shows at once in al() and ah().
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, ds = 0, es = 0;
    bool carry = false;
    bool zero = false;

    static uint8_t lo(uint16_t r) { return uint8_t(r); }
    static uint8_t hi(uint16_t r) { return uint8_t(r >> 8); }
    // The other half is kept: setting the low byte of 1234h to FFh gives 12FFh.
    static void setLo(uint16_t& r, uint8_t v) { r = uint16_t((r & 0xFF00) | v); }
    static void setHi(uint16_t& r, uint8_t v) { r = uint16_t((r & 0x00FF) | (v << 8)); }

    uint8_t al() const { return lo(ax); }
    uint8_t ah() const { return hi(ax); }
    uint8_t bl() const { return lo(bx); }
    uint8_t bh() const { return hi(bx); }
    uint8_t cl() const { return lo(cx); }
    uint8_t ch() const { return hi(cx); }
    uint8_t dl() const { return lo(dx); }
    uint8_t dh() const { return hi(dx); }
    void setAl(uint8_t v) { setLo(ax, v); }
    void setAh(uint8_t v) { setHi(ax, v); }
    void setBl(uint8_t v) { setLo(bx, v); }
    void setBh(uint8_t v) { setHi(bx, v); }
    void setCl(uint8_t v) { setLo(cx, v); }
    void setCh(uint8_t v) { setHi(cx, v); }
    void setDl(uint8_t v) { setLo(dx, v); }
    void setDh(uint8_t v) { setHi(dx, v); }
};

} // namespace platform

#include "platform/video/ega_planes.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace platform {

namespace {

using Gc = EgaGraphicsController;

// Rotates right by the low three bits of n, so the whole rotate register can be passed in and its
// function bits drop out. 01h rotated by 1 is 80h.
uint8_t Rotate(uint8_t v, unsigned n) {
    n &= 7;
    return n == 0 ? v : uint8_t((v >> n) | (v << (8 - n)));
}

uint8_t Combine(EgaFunction f, uint8_t data, uint8_t latch) {
    switch (f) {
    case EgaFunction::And:
        return uint8_t(data & latch);
    case EgaFunction::Or:
        return uint8_t(data | latch);
    case EgaFunction::Xor:
        return uint8_t(data ^ latch);
    case EgaFunction::Replace:
        break;
    }
    return data;
}

uint8_t AllBits(bool on) {
    return on ? 0xFF : 0x00;
}

} // namespace

// The byte b in each of the four bytes of a cell.
constexpr uint32_t Spread(uint8_t b) {
    return b * 0x01010101u;
}

// Colour c as the four planes' bytes: all ones in the planes of its bits.
constexpr std::array<uint32_t, 16> kColourBytes = [] {
    std::array<uint32_t, 16> t{};
    for (unsigned c = 0; c < 16; ++c)
        for (unsigned p = 0; p < 4; ++p)
            if (c >> p & 1) t[c] |= 0xFFu << (8 * p);
    return t;
}();

uint8_t EgaPlanes::cpuRead(uint16_t offset) {
    latches_ = cells_[offset];
    if ((gc_[Gc::kMode] & 0x08) == 0) return latch(gc_[Gc::kReadMapSelect]);
    // Read mode 1: a bit is 1 where every plane taking part matches the compare colour.
    uint8_t match = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if ((gc_[Gc::kColourDontCare] >> p & 1) == 0) continue;
        match &= uint8_t(~(latch(p) ^ AllBits(gc_[Gc::kColourCompare] >> p & 1)));
    }
    return match;
}

// Write mode 2 with the data unchanged: each plane takes its bit of the colour where the bit
// mask is set and keeps its latch elsewhere, the four planes at once.
[[gnu::always_inline]] inline uint32_t EgaPlanes::painted(uint8_t value) const {
    const uint32_t masks = Spread(gc_[Gc::kBitMask]);
    return (kColourBytes[value & 15] & masks) | (latches_ & ~masks);
}

// Inlined into the writers: it runs for every pixel the screen drivers draw.
[[gnu::always_inline]] inline uint32_t EgaPlanes::written(uint8_t value) const {
    const unsigned writeMode = gc_[Gc::kMode] & 0x03;
    const auto function = EgaFunction((gc_[Gc::kDataRotate] >> 3) & 0x03);
    const uint32_t masks = Spread(gc_[Gc::kBitMask]);
    if (writeMode == 2 && function == EgaFunction::Replace) return painted(value);
    if (writeMode == 1) return latches_;
    const uint8_t rotated = Rotate(value, gc_[Gc::kDataRotate]);
    uint32_t out = 0;
    for (int p = 0; p < 4; ++p) {
        uint8_t data;
        if (writeMode == 2)
            data = AllBits(value >> p & 1);
        else if (gc_[Gc::kEnableSetReset] >> p & 1)
            data = AllBits(gc_[Gc::kSetReset] >> p & 1);
        else
            data = rotated;
        out |= uint32_t(Combine(function, data, latch(p))) << (8 * p);
    }
    return (out & masks) | (latches_ & ~masks);
}

[[gnu::always_inline]] inline uint32_t EgaPlanes::reached() const {
    const uint8_t mapMask = sequencer_.mapMask();
    uint32_t bits = 0;
    for (int p = 0; p < 4; ++p)
        if (mapMask >> p & 1) bits |= 0xFFu << (8 * p);
    return bits;
}

void EgaPlanes::cpuWrite(uint16_t offset, uint8_t value) {
    allZero_ = false;
    // A pixel's colour through the bit mask into all four planes, as the screen drivers draw.
    if ((gc_[Gc::kMode] & 0x03) == 2 && (gc_[Gc::kDataRotate] & 0x18) == 0 &&
        sequencer_.mapMask() == 0x0F) {
        cells_[offset] = painted(value);
        return;
    }
    writeThrough(offset, value);
}

void EgaPlanes::writeThrough(uint16_t offset, uint8_t value) {
    const uint32_t out = written(value);
    const uint32_t reach = reached();
    cells_[offset] = (cells_[offset] & ~reach) | (out & reach);
}

void EgaPlanes::cpuFill(uint16_t offset, uint8_t value, std::size_t n) {
    const uint32_t out = written(value);
    const uint32_t reach = reached();
    if (allZero_ && (out & reach) == 0) return; // 0 over planes all 0
    const auto cells = std::span(cells_).subspan(offset, n);
    if (reach == ~0u && out == Spread(uint8_t(out))) // every plane the same byte: the BIOS's clear
        std::memset(cells.data(), uint8_t(out), cells.size_bytes());
    else if (reach == ~0u)
        std::fill(cells.begin(), cells.end(), out);
    else
        for (uint32_t& c : cells)
            c = (c & ~reach) | (out & reach);
    allZero_ = false;
}

uint8_t EgaPlanes::colourAt(uint16_t offset, int bit) const {
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
        c |= uint8_t((plane(p, offset) >> (7 - bit) & 1) << p);
    return c;
}

void EgaPlanes::clear() {
    if (allZero_) return;
    cells_.fill(0);
    allZero_ = true;
}

} // namespace platform

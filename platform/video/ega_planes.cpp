#include "platform/video/ega_planes.h"

#include <algorithm>

namespace platform {

namespace {

using Gc = EgaGraphicsController;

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

uint8_t EgaPlanes::cpuRead(uint16_t offset) {
    for (int p = 0; p < 4; ++p)
        latches_[p] = planes_[p][offset];
    if ((gc_[Gc::kMode] & 0x08) == 0) return latches_[gc_[Gc::kReadMapSelect]];
    // Read mode 1: a bit is 1 where every plane taking part matches the compare colour.
    uint8_t match = 0xFF;
    for (int p = 0; p < 4; ++p) {
        if ((gc_[Gc::kColourDontCare] >> p & 1) == 0) continue;
        match &= uint8_t(~(latches_[p] ^ AllBits(gc_[Gc::kColourCompare] >> p & 1)));
    }
    return match;
}

// Inlined into the writers: it runs for every pixel the screen drivers draw.
[[gnu::always_inline]] inline std::array<uint8_t, 4> EgaPlanes::written(uint8_t value) const {
    std::array<uint8_t, 4> out;
    const unsigned writeMode = gc_[Gc::kMode] & 0x03;
    const auto function = EgaFunction((gc_[Gc::kDataRotate] >> 3) & 0x03);
    const uint8_t mask = gc_[Gc::kBitMask];
    if (writeMode == 2 && function == EgaFunction::Replace) {
        // A pixel's colour put through the bit mask, as the screen drivers draw: each plane
        // takes its colour bit where the mask is set and keeps its latch elsewhere; the four
        // planes at once, a byte each.
        static constexpr std::array<uint32_t, 16> kColourBytes = [] {
            std::array<uint32_t, 16> t{};
            for (unsigned c = 0; c < 16; ++c)
                for (unsigned p = 0; p < 4; ++p)
                    if (c >> p & 1) t[c] |= 0xFFu << (8 * p);
            return t;
        }();
        const uint32_t masks = mask * 0x01010101u;
        const uint32_t latches =
            latches_[0] | latches_[1] << 8 | latches_[2] << 16 | uint32_t(latches_[3]) << 24;
        const uint32_t bytes = (kColourBytes[value & 15] & masks) | (latches & ~masks);
        for (int p = 0; p < 4; ++p)
            out[p] = uint8_t(bytes >> (8 * p));
        return out;
    }
    const uint8_t rotated = Rotate(value, gc_[Gc::kDataRotate]);
    for (int p = 0; p < 4; ++p) {
        if (writeMode == 1) {
            out[p] = latches_[p];
            continue;
        }
        uint8_t data;
        if (writeMode == 2)
            data = AllBits(value >> p & 1);
        else if (gc_[Gc::kEnableSetReset] >> p & 1)
            data = AllBits(gc_[Gc::kSetReset] >> p & 1);
        else
            data = rotated;
        data = Combine(function, data, latches_[p]);
        out[p] = uint8_t((data & mask) | (latches_[p] & ~mask));
    }
    return out;
}

void EgaPlanes::cpuWrite(uint16_t offset, uint8_t value) {
    const std::array<uint8_t, 4> out = written(value);
    const uint8_t mapMask = sequencer_.mapMask();
    allZero_ = false;
    if (mapMask == 0x0F) { // all four, as the screen drivers write
        planes_[0][offset] = out[0], planes_[1][offset] = out[1];
        planes_[2][offset] = out[2], planes_[3][offset] = out[3];
        return;
    }
    for (int p = 0; p < 4; ++p)
        if (mapMask >> p & 1) planes_[p][offset] = out[p];
}

void EgaPlanes::cpuFill(uint16_t offset, uint8_t value, std::size_t n) {
    const std::array<uint8_t, 4> out = written(value);
    const uint8_t mapMask = sequencer_.mapMask();
    bool changes = !allZero_;
    for (int p = 0; p < 4; ++p)
        changes = changes || ((mapMask >> p & 1) && out[p] != 0);
    if (!changes) return; // 0 over planes all 0
    for (int p = 0; p < 4; ++p)
        if (mapMask >> p & 1) std::fill_n(planes_[p].begin() + offset, n, out[p]);
    allZero_ = false;
}

uint8_t EgaPlanes::colourAt(uint16_t offset, int bit) const {
    uint8_t c = 0;
    for (int p = 0; p < 4; ++p)
        c |= uint8_t((planes_[p][offset] >> (7 - bit) & 1) << p);
    return c;
}

void EgaPlanes::clear() {
    if (allZero_) return;
    for (auto& p : planes_)
        p.fill(0);
    allZero_ = true;
}

} // namespace platform

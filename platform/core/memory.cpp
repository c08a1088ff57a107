/*
 * Moves blocks of bytes into, out of and within the address space. Neighbouring pages may be
 * mapped to unrelated storage, so copyOut, copy and fill cut a block at page boundaries and choose
 * for each run between the adapter window and direct access to bytes_; copyIn goes byte by byte
 * through write8. Writes to a page that is not writable are dropped, yet the addresses still move
 * on.
 */
#include "platform/core/memory.h"

#include <algorithm>
#include <cstring>

namespace platform {

void Memory::copyIn(uint32_t linear, const void* src, std::size_t n) {
    const auto* s = static_cast<const uint8_t*>(src);
    for (std::size_t i = 0; i < n; ++i)
        write8(uint32_t(linear + i), s[i]);
}

namespace {

constexpr uint32_t kPageBytes = 1u << Memory::kPageShift;

// The bytes from linear up to n before the next page boundary.
std::size_t InPage(uint32_t linear, std::size_t n) {
    return std::min<std::size_t>(n, kPageBytes - (linear & (kPageBytes - 1)));
}

} // namespace

void Memory::copyOut(uint32_t linear, void* dst, std::size_t n) const {
    auto* d = static_cast<uint8_t*>(dst);
    while (n > 0) {
        const std::size_t run = InPage(linear, n);
        if (window_ && inWindow(linear)) {
            for (std::size_t i = 0; i < run; ++i)
                d[i] = read8(uint32_t(linear + i));
        } else {
            std::memcpy(d, &bytes_[decode(linear)], run);
        }
        d += run;
        linear += uint32_t(run);
        n -= run;
    }
}

void Memory::copy(uint32_t to, uint32_t from, std::size_t n) {
    while (n > 0) {
        // Up to the next page boundary of either side: one page of storage each, and both
        // within one 64 KiB bank.
        const std::size_t run = InPage(to, InPage(from, n));
        const uint32_t source = decode(from), target = decode(to);
        // Compared as storage addresses, since two linear addresses may reach the same page. With
        // to one past from, the byte loop repeats the first byte through the run, which memcpy
        // does not promise.
        const bool overlap = source < target + run && target < source + run;
        if ((window_ && (inWindow(from) || inWindow(to))) || overlap) {
            for (std::size_t i = 0; i < run; ++i)
                write8(uint32_t(to + i), read8(uint32_t(from + i)));
        } else if (writable_[(to & (kSize - 1)) >> kPageShift]) {
            std::memcpy(&bytes_[target], &bytes_[source], run);
        }
        from += uint32_t(run);
        to += uint32_t(run);
        n -= run;
    }
}

void Memory::fill(uint32_t linear, uint8_t v, std::size_t n) {
    while (n > 0) {
        const std::size_t run = InPage(linear, n);
        if (window_ && inWindow(linear)) {
            // A run ends at a page boundary at the latest, so it also stays within the 64 KiB
            // bank, as windowFill requires.
            window_->windowFill(uint16_t(linear), v, run);
        } else if (writable_[(linear & (kSize - 1)) >> kPageShift]) {
            std::memset(&bytes_[decode(linear)], v, run);
        }
        linear += uint32_t(run);
        n -= run;
    }
}

} // namespace platform

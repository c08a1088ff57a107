// The 1 MiB real-mode address space of the virtual PC.
#pragma once
#include "platform/core/farptr.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace platform {

// Memory on an adapter that the CPU reaches through the adapter's own logic (the EGA planes
// behind A000h): reads and writes of one 64 KiB bank go to it instead of to plain RAM.
class MemoryWindow {
  public:
    virtual ~MemoryWindow() = default;
    virtual uint8_t windowRead(uint16_t offset) = 0;
    virtual void windowWrite(uint16_t offset, uint8_t value) = 0;
    // n writes of the same value from the offset on, as one write after another would leave them
    // (n not past the bank's end).
    virtual void windowFill(uint16_t offset, uint8_t value, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            windowWrite(uint16_t(offset + i), value);
    }
};

class Memory {
  public:
    static constexpr uint32_t kSize = 1u << 20;

    static constexpr unsigned kPageShift = 12; // address decoding in 4 KiB pages
    static constexpr unsigned kPages = kSize >> kPageShift;

    // The address space starts zero. It is taken from the host already zeroed, so that the pages
    // a program never touches cost nothing at the start.
    Memory() : bytes_(static_cast<uint8_t*>(std::calloc(kSize, 1))) {
        if (!bytes_) throw std::bad_alloc();
        for (unsigned p = 0; p < kPages; ++p)
            mapPage(p, p, true);
    }
    void clear() { std::fill_n(bytes_.get(), kSize, uint8_t(0)); }

    // How a 4 KiB page is decoded: the page of storage it reaches (another page for memory that
    // repeats), and whether writes reach it (not for ROM or where nothing is fitted).
    void mapPage(unsigned page, unsigned target, bool writable) {
        target_[page] = uint16_t(target);
        writable_[page] = writable;
    }

    uint8_t read8(uint32_t linear) const {
        if (window_ && inWindow(linear)) return window_->windowRead(uint16_t(linear));
        return bytes_[decode(linear)];
    }
    void write8(uint32_t linear, uint8_t v) {
        if (window_ && inWindow(linear))
            window_->windowWrite(uint16_t(linear), v);
        else if (writable_[(linear & (kSize - 1)) >> kPageShift])
            bytes_[decode(linear)] = v;
    }
    // Puts w behind the 64 KiB bank at bank x 10000h (one window at a time).
    void mapWindow(uint32_t bank, MemoryWindow* w) {
        windowBank_ = bank;
        window_ = w;
    }
    void unmapWindow(const MemoryWindow* w) {
        if (window_ == w) window_ = nullptr;
    }
    uint16_t read16(uint32_t linear) const {
        // Both bytes in one page of plain memory (the interrupt vectors, say): read at once.
        linear &= kSize - 1;
        if ((~linear & ((1u << kPageShift) - 1)) != 0 && !(window_ && inWindow(linear))) {
            const uint8_t* p = &bytes_[decode(linear)];
            return uint16_t(p[0] | p[1] << 8);
        }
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

    // Block copies between host buffers and the address space; they wrap at 1 MiB (a page at a
    // time outside the window).
    void copyIn(uint32_t linear, const void* src, std::size_t n);
    void copyOut(uint32_t linear, void* dst, std::size_t n) const;
    void fill(uint32_t linear, uint8_t v, std::size_t n); // a page at a time
    // n bytes from from to to, as byte after byte from the first would copy them (so also where
    // the two overlap), a page at a time where neither is behind the window.
    void copy(uint32_t to, uint32_t from, std::size_t n);

    // Direct view of a region that does not cross the end of the address space nor a page
    // boundary of repeating memory (screen memory).
    uint8_t* raw(uint32_t linear) { return &bytes_[decode(linear)]; }
    const uint8_t* raw(uint32_t linear) const { return &bytes_[decode(linear)]; }

  private:
    bool inWindow(uint32_t linear) const { return ((linear & (kSize - 1)) >> 16) == windowBank_; }
    uint32_t decode(uint32_t linear) const {
        linear &= kSize - 1;
        return uint32_t(target_[linear >> kPageShift]) << kPageShift |
               (linear & ((1u << kPageShift) - 1));
    }
    struct FreeBytes {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    std::unique_ptr<uint8_t[], FreeBytes> bytes_;
    std::array<uint16_t, kPages> target_;
    std::array<bool, kPages> writable_;
    MemoryWindow* window_ = nullptr;
    uint32_t windowBank_ = 0;
};

} // namespace platform

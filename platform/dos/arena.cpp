/*
 * Keeps the blocks in a map ordered by segment and measures the gaps between them, so neighbouring
 * free space merges by itself. A block at segment s has its header at s - 1.
 */
#include "platform/dos/arena.h"

#include <algorithm>

namespace platform {

namespace {
constexpr uint16_t kNotEnoughMemory = 8;
constexpr uint16_t kInvalidBlock = 9;
} // namespace

uint32_t DosArena::gapAfter(uint32_t from) const {
    auto next = blocks_.upper_bound(uint16_t(from));
    uint32_t limit = next == blocks_.end() ? end_ : uint32_t(next->first) - 1; // its header
    return limit > from ? limit - from : 0;
}

uint32_t DosArena::firstFit(uint32_t need, uint32_t& largest) const {
    largest = 0;
    uint32_t from = first_; // the start of a gap: after the previous block
    for (auto it = blocks_.begin();; ++it) {
        uint32_t limit = it == blocks_.end() ? end_ : uint32_t(it->first) - 1;
        uint32_t gap = limit > from ? limit - from : 0;
        if (gap >= need) return from;
        if (gap > 0) largest = std::max(largest, gap - 1);
        if (it == blocks_.end()) return 0;
        from = uint32_t(it->first) + it->second;
    }
}

DosArena::Result DosArena::allocate(uint16_t paragraphs) {
    uint32_t largest = 0;
    // One paragraph more than asked, for the header. In an arena from 100h to 200h, a first block
    // of 10h gets header 100h and segment 101h, and the next gap starts at 111h. Header 0 means no
    // gap, so first_ must be above 0.
    uint32_t header = firstFit(uint32_t(paragraphs) + 1, largest);
    if (header == 0) return {kNotEnoughMemory, uint16_t(std::min<uint32_t>(largest, 0xFFFF))};
    uint16_t seg = uint16_t(header + 1);
    blocks_[seg] = paragraphs;
    return {0, seg};
}

DosArena::Result DosArena::release(uint16_t segment) {
    if (blocks_.erase(segment) == 0) return {kInvalidBlock, 0};
    return {};
}

DosArena::Result DosArena::resize(uint16_t segment, uint16_t paragraphs) {
    auto it = blocks_.find(segment);
    if (it == blocks_.end()) return {kInvalidBlock, 0};
    // The block already has its header, so its own size and the whole gap count as room.
    uint32_t room = uint32_t(it->second) + gapAfter(uint32_t(segment) + it->second);
    if (paragraphs > room) return {kNotEnoughMemory, uint16_t(std::min<uint32_t>(room, 0xFFFF))};
    it->second = paragraphs;
    return {};
}

uint16_t DosArena::largestFree() const {
    uint32_t largest = 0;
    // No gap can meet this need, so the walk measures them all.
    firstFit(UINT32_MAX, largest);
    return uint16_t(std::min<uint32_t>(largest, 0xFFFF));
}

} // namespace platform

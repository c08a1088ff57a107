// The DOS memory arena: blocks of paragraphs handed out from a range of conventional memory.
// Each block is preceded by one paragraph of its own (where DOS keeps its arena header), so that
// every block, even one of size 0, has a segment of its own.
#pragma once
#include <cstdint>
#include <map>

namespace platform {

class DosArena {
  public:
    // The paragraphs first .. end - 1 are free.
    DosArena(uint16_t first, uint16_t end) : first_(first), end_(end) {}

    struct Result {
        uint16_t error = 0; // 0, 8 (not enough memory) or 9 (no such block)
        uint16_t value = 0; // the new block's segment, or on error 8 the largest size possible
    };

    // Function 48h: the first free gap that holds the block.
    Result allocate(uint16_t paragraphs);
    // Function 49h.
    Result release(uint16_t segment);
    // Function 4Ah: in place; growing needs the paragraphs after the block to be free.
    Result resize(uint16_t segment, uint16_t paragraphs);
    // The largest block that allocate could give now.
    uint16_t largestFree() const;
    bool isBlock(uint16_t segment) const { return blocks_.count(segment) != 0; }

  private:
    // Paragraphs from the paragraph from (the end of a block) to the next header.
    uint32_t gapAfter(uint32_t from) const;
    // The header paragraph of the first gap of at least need paragraphs (header included), or
    // 0 when none; largest is set to the largest block any gap could hold.
    uint32_t firstFit(uint32_t need, uint32_t& largest) const;

    uint16_t first_, end_;
    std::map<uint16_t, uint16_t> blocks_; // segment -> size in paragraphs
};

} // namespace platform

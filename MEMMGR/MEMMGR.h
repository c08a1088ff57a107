// Large memory blocks from DOS for the screen buffers, named by their segment.
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace MEMMGR {

struct MemState {
    // After a failed allocation or resize: the largest free DOS block in bytes, less 32.
    uint32_t LargestFreeBytes = 0;
};

extern MemState state;
void Reset();

// A block of BytesToParagraphs(size) + 1 paragraphs; its segment, or 0 when DOS has none.
uint16_t AllocBlock(uint32_t size);
// As AllocBlock; without the memory the program ends with a message.
uint16_t AllocBlockOrStop(uint32_t size);
// A release that fails ends the program with a message.
void FreeBlock(uint16_t segment);
// 0 or the DOS error code.
uint16_t ResizeBlock(uint16_t segment, uint32_t size);
// Writes the two-line message for reason '1', '2' or '3' on standard output and ends the program.
[[noreturn]] void MemoryFailure(char reason);

uint16_t BytesToParagraphs(uint32_t size);
platform::FarPtr LinearToFarPointer(uint32_t linear);
uint32_t FarPointerToLinear(platform::FarPtr p);
void MemoryManagerInit(uint16_t version);

} // namespace MEMMGR

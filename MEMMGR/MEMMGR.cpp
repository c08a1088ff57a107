#include "MEMMGR/MEMMGR.h"

#include "crt/console.h"
#include "platform/core/machine.h"
#include "platform/runtime/runtime.h"
#include "system/IOUNIT.h"

#include <string>
#include <string_view>

namespace MEMMGR {

MemState state;

void Reset() {
    state = MemState{};
}

namespace {

// The exit code of a program stopped for want of memory.
constexpr int kMemoryFailureExitCode = 1;

void NoteLargestFree() {
    state.LargestFreeBytes = uint32_t(IOUNIT::state.dosResultBx) * 16 - 32;
}

void WriteLine(std::string_view text) {
    crt::ConsoleWriteLine(uint16_t(text.size()), text.data());
}

} // namespace

uint16_t BytesToParagraphs(uint32_t size) {
    return uint16_t(size >> 4);
}

uint16_t AllocBlock(uint32_t size) {
    uint16_t paragraphs = uint16_t(BytesToParagraphs(size) + 1);
    if (IOUNIT::DosCall(0x4800, paragraphs, 0, 0) != 0) {
        NoteLargestFree();
        return 0;
    }
    return IOUNIT::state.dosResultAx;
}

uint16_t AllocBlockOrStop(uint32_t size) {
    uint16_t segment = AllocBlock(size);
    if (segment == 0) MemoryFailure('2');
    return segment;
}

void FreeBlock(uint16_t segment) {
    if (IOUNIT::DosCallSeg(0x4900, 0, 0, 0, 0, 0, platform::kDataSegment, segment) != 0)
        MemoryFailure('3');
}

uint16_t ResizeBlock(uint16_t segment, uint32_t size) {
    uint16_t paragraphs = uint16_t(BytesToParagraphs(size) + 1);
    uint16_t err =
        IOUNIT::DosCallSeg(0x4A00, paragraphs, 0, 0, 0, 0, platform::kDataSegment, segment);
    if (err != 0) NoteLargestFree();
    return err;
}

// Reasons above '3' are never passed; they get the reason '3' line.
void MemoryFailure(char reason) {
    const char* detail = reason <= '1'   ? "Initial memory allocation failure."
                         : reason == '2' ? "Insufficient memory for allocation request."
                                         : "Block de-allocation failure.";
    WriteLine("MEMMGR: Memory allocation error");
    WriteLine(std::string("        ") + detail);
    // The host also writes the message where it stays after the screen is given back.
    platform::runError(std::string("MEMMGR: Memory allocation error: ") + detail,
                       kMemoryFailureExitCode);
}

platform::FarPtr LinearToFarPointer(uint32_t linear) {
    return platform::FarPtr{uint16_t(linear / 16), uint16_t(linear % 16)};
}

uint32_t FarPointerToLinear(platform::FarPtr p) {
    return uint32_t(p.seg) * 16 + p.off;
}

// The interface version check is the run time's; the manager has nothing to start.
void MemoryManagerInit(uint16_t) {}

} // namespace MEMMGR

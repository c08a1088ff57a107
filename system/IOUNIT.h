// DOS call and file wrappers, the environment reader and port I/O.
#pragma once
#include "platform/core/machine.h"
#include "strings/strings.h"

#include <cstdint>

namespace IOUNIT {

// Where the wrappers put what DOS reads, in the program's data segment.
inline constexpr uint16_t kPathBufferOffset = 0x0000;   // pathBuffer: length byte, then the name
inline constexpr uint16_t kRenameBufferOffset = 0x0100; // renameBuffer, the same way
inline constexpr uint16_t kTransferOffset = 0x0200;     // FileRead and FileWrite data
inline constexpr uint16_t kTransferSize = 0x4000;

struct IoState {
    uint16_t dosResultAx = 0, dosResultBx = 0, dosResultCx = 0, dosResultDx = 0;
    strings::CountedString pathBuffer{80};
    strings::CountedString renameBuffer{80};
};

extern IoState state;
void Reset();

// INT 21h; DS is the program's data segment. Each returns 0 when the carry flag came back clear,
// else the AX DOS returned, and keeps the returned AX..DX in the dosResult fields.
uint16_t DosCall(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx);
uint16_t DosCallSiDi(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di);
uint16_t DosCallSeg(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx, uint16_t si, uint16_t di,
                    uint16_t ds, uint16_t es);

uint16_t FileCreate(const strings::CountedString& name, uint16_t& handle);
uint16_t FileWrite(uint16_t handle, uint16_t& count, const void* buffer);
uint16_t FileRead(uint16_t handle, uint16_t& count, void* buffer);
uint16_t FileClose(uint16_t handle);
uint16_t FileSeek(uint16_t handle, uint32_t offset);
uint16_t FileOpen(const strings::CountedString& name, uint16_t& handle, uint32_t& size);
uint16_t FileOpenShared(const strings::CountedString& name, uint16_t& handle, uint32_t& size);
uint16_t FileDelete(const strings::CountedString& name);
uint16_t FileRename(const strings::CountedString& oldName, const strings::CountedString& newName);

// The value of NAME (exact, case matters) with its terminating NUL; empty when absent or empty.
void GetEnvVar(uint16_t nameLen, const char* name, strings::CountedString& dest);

// Port access (inline: the serial units pass here three times for every character they send).
[[gnu::always_inline]] inline void PortOut(uint16_t port, uint8_t value) {
    platform::machine().out(port, value);
}
[[gnu::always_inline]] inline uint8_t PortIn(uint16_t port) {
    return platform::machine().in(port);
}

} // namespace IOUNIT

// The BIOS data area at segment 0040h: the fields the BIOS keeps there, which the system, the
// display adapters' own mode switches and the BIOS itself read and write.
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace platform {

inline constexpr uint16_t kBiosDataSegment = 0x0040;

// Offsets in the segment.
inline constexpr uint16_t kBdaEquipment = 0x10;   // equipment word
inline constexpr uint16_t kBdaVideoMode = 0x49;   // current BIOS video mode
inline constexpr uint16_t kBdaColumns = 0x4A;     // text columns (word)
inline constexpr uint16_t kBdaPageSize = 0x4C;    // bytes of a display page (word)
inline constexpr uint16_t kBdaCursor = 0x50;      // page 0: column, then row
inline constexpr uint16_t kBdaCursorShape = 0x60; // end line, then start line
inline constexpr uint16_t kBdaActivePage = 0x62;

inline constexpr FarPtr kEquipmentWord{kBiosDataSegment, kBdaEquipment};

// The linear address of a field.
constexpr uint32_t biosData(uint16_t offset) {
    return FarPtr{kBiosDataSegment, offset}.linear();
}

} // namespace platform

#include "platform/core/memory.h"

namespace platform {

void Memory::copyIn(uint32_t linear, const void* src, std::size_t n) {
    const auto* s = static_cast<const uint8_t*>(src);
    for (std::size_t i = 0; i < n; ++i) write8(uint32_t(linear + i), s[i]);
}

void Memory::copyOut(uint32_t linear, void* dst, std::size_t n) const {
    auto* d = static_cast<uint8_t*>(dst);
    for (std::size_t i = 0; i < n; ++i) d[i] = read8(uint32_t(linear + i));
}

void Memory::fill(uint32_t linear, uint8_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) write8(uint32_t(linear + i), v);
}

} // namespace platform

/*
 * Maintains the page table of borrowed device pointers; a device must be detached before it dies.
 */
#include "platform/core/ports.h"

namespace platform {

// A port already taken passes to the device attached last.
void PortBus::attach(PortDevice& dev) {
    for (uint16_t p : dev.ports()) {
        auto& page = pages_[p >> 8];
        if (!page) page = std::make_unique<Page>(Page{});
        (*page)[p & 0xFF] = &dev;
    }
}

void PortBus::detach(PortDevice& dev) {
    for (auto& page : pages_) {
        if (!page) continue;
        for (PortDevice*& slot : *page)
            if (slot == &dev) slot = nullptr;
    }
}

void PortBus::clear() {
    for (auto& page : pages_)
        page.reset();
}

} // namespace platform

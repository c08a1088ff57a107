/*
 * Keeps the bus's table of which device answers each port; the latest one attached wins.
 */
#include "platform/core/ports.h"

#include <new>

namespace platform {

PortBus::PortBus() {
    if (!devices_) throw std::bad_alloc();
}

void PortBus::attach(PortDevice& dev) {
    for (uint16_t p : dev.ports())
        devices_[p] = &dev;
}

void PortBus::detach(PortDevice& dev) {
    // A port since taken over by another device stays with it.
    for (uint16_t p : dev.ports())
        if (devices_[p] == &dev) devices_[p] = nullptr;
}

} // namespace platform

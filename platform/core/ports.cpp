#include "platform/core/ports.h"

namespace platform {

void PortBus::attach(PortDevice& dev) {
    for (uint16_t p : dev.ports()) map_[p] = &dev;
}

void PortBus::detach(PortDevice& dev) {
    for (auto it = map_.begin(); it != map_.end();) {
        if (it->second == &dev)
            it = map_.erase(it);
        else
            ++it;
    }
}

uint8_t PortBus::in(uint16_t port) {
    auto it = map_.find(port);
    return it == map_.end() ? 0xFF : it->second->in(port);
}

void PortBus::out(uint16_t port, uint8_t value) {
    auto it = map_.find(port);
    if (it != map_.end()) it->second->out(port, value);
}

} // namespace platform

// The I/O port space. Devices list the ports they decode and register on the bus; a port that no
// device decodes reads FFh and ignores writes, as an open ISA bus does.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    virtual std::vector<uint16_t> ports() const = 0;
    virtual uint8_t in(uint16_t port) = 0;
    virtual void out(uint16_t port, uint8_t value) = 0;
};

class PortBus {
  public:
    void attach(PortDevice& dev);
    void detach(PortDevice& dev);
    void clear();
    uint8_t in(uint16_t port) {
        PortDevice* dev = device(port);
        return dev ? dev->in(port) : 0xFF;
    }
    void out(uint16_t port, uint8_t value) {
        if (PortDevice* dev = device(port)) dev->out(port, value);
    }
    bool decoded(uint16_t port) const { return device(port) != nullptr; }

  private:
    // The port space in pages of 256 ports, a page made when a device first decodes a port in it:
    // a lookup is two indexings, and the few pages in use keep the table small.
    using Page = std::array<PortDevice*, 256>;
    PortDevice* device(uint16_t port) const {
        const Page* page = pages_[port >> 8].get();
        return page ? (*page)[port & 0xFF] : nullptr;
    }
    std::array<std::unique_ptr<Page>, 256> pages_;
};

} // namespace platform

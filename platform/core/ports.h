// The I/O port space. Devices list the ports they decode and register on the bus; a port that no
// device decodes reads FFh and ignores writes, as an open ISA bus does.
#pragma once
#include <cstdint>
#include <cstdlib>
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
    PortBus();
    void attach(PortDevice& dev);
    void detach(PortDevice& dev);
    uint8_t in(uint16_t port) {
        PortDevice* dev = device(port);
        return dev ? dev->in(port) : 0xFF;
    }
    void out(uint16_t port, uint8_t value) {
        if (PortDevice* dev = device(port)) dev->out(port, value);
    }
    bool decoded(uint16_t port) const { return device(port) != nullptr; }

  private:
    // A device for every port: a lookup is one indexing. (Taken zeroed from the system, so the
    // pages of ports no device decodes are never made.)
    struct Free {
        void operator()(PortDevice** p) const { std::free(p); }
    };
    PortDevice* device(uint16_t port) const { return devices_[port]; }
    std::unique_ptr<PortDevice*[], Free> devices_{
        static_cast<PortDevice**>(std::calloc(0x10000, sizeof(PortDevice*)))};
};

} // namespace platform

// The I/O port space. Devices list the ports they decode and register on the bus; a port that no
// device decodes reads FFh and ignores writes, as an open ISA bus does.
#pragma once
#include <cstdint>
#include <map>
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
    void clear() { map_.clear(); }
    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    bool decoded(uint16_t port) const { return map_.count(port) != 0; }

  private:
    std::map<uint16_t, PortDevice*> map_;
};

} // namespace platform

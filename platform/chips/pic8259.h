// The 8259 programmable interrupt controller of the PC, after Intel's 8259A data sheet and the IBM
// PC technical reference (one, master only): command port 20h, mask register 21h. Eight request
// lines, edge triggered, fixed priority (line 0 highest); interrupt n is delivered as vector base +
// n (08h after the BIOS initialisation).
#pragma once
#include "platform/core/machine.h"

#include <cstdint>

namespace platform {

class Pic8259 final : public PortDevice, public InterruptController {
  public:
    static constexpr uint16_t kCommandPort = 0x20;
    static constexpr uint16_t kDataPort = 0x21;
    // The mask the BIOS leaves: timer, keyboard, cascade and diskette enabled, the rest masked.
    static constexpr uint8_t kBiosMask = 0xB8;

    Pic8259() { refresh(); }

    std::vector<uint16_t> ports() const override { return {kCommandPort, kDataPort}; }
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    void request(int line, bool level) override;
    int acknowledge() override;

    uint8_t mask() const { return imr_; }
    uint8_t requests() const { return irr_; }
    uint8_t inService() const { return isr_; }
    uint8_t vectorBase() const { return vectorBase_; }

  private:
    enum class Init { None, Icw2, Icw3, Icw4 };
    // The line acknowledge() would name (0..7), or -1; told to the machine's safe points.
    int nextLine() const;
    void refresh() { setMayAcknowledge(nextLine() >= 0); }

    uint8_t imr_ = kBiosMask;
    uint8_t irr_ = 0;
    uint8_t isr_ = 0;
    uint8_t lines_ = 0; // the present level of each request line
    uint8_t vectorBase_ = 0x08;
    bool readIsr_ = false; // OCW3: port 20h reads the in-service register instead of requests
    Init init_ = Init::None;
    bool single_ = true;
    bool needIcw4_ = false;
};

} // namespace platform

// The 8250 UART of a serial port, after National Semiconductor's INS8250 data sheet: eight
// registers from its base address, the divisor latch behind registers 0 and 1 while DLAB (line
// control bit 7) is set, and an interrupt output that reaches the interrupt controller only while
// OUT2 (modem control bit 3) is on. Sending is instant: the character goes to the link and the
// transmitter is free again at once. Characters from the link wait in the wire queue until the
// receiver buffer is free, so none is lost.
#pragma once
#include "platform/chips/serial_link.h"
#include "platform/core/machine.h"

#include <deque>
#include <memory>

namespace platform {

class Uart8250 final : public PortDevice, public SerialReceiver {
  public:
    // Register offsets.
    enum : uint16_t {
        kData = 0,
        kIer = 1,
        kIir = 2,
        kLcr = 3,
        kMcr = 4,
        kLsr = 5,
        kMsr = 6,
        kScr = 7
    };
    // Line status bits.
    enum : uint8_t {
        kDataReady = 0x01,
        kOverrun = 0x02,
        kParityError = 0x04,
        kFramingError = 0x08,
        kBreak = 0x10,
        kThrEmpty = 0x20,
        kTxEmpty = 0x40
    };
    enum : uint8_t { kDlab = 0x80, kOut2 = 0x08, kLoop = 0x10 };
    static constexpr uint8_t kLineErrors = kOverrun | kParityError | kFramingError | kBreak;

    Uart8250(Machine& m, uint16_t base, int irqLine, std::unique_ptr<SerialLink> link);
    ~Uart8250() override;

    std::vector<uint16_t> ports() const override;
    uint8_t in(uint16_t port) override;
    void out(uint16_t port, uint8_t value) override;

    // A character arrives from the far side.
    void receive(uint8_t byte) override;
    // A character arrives with a line error (parity, framing, break bits of the line status).
    void receiveWithError(uint8_t byte, uint8_t errorBits);

    uint16_t base() const { return base_; }
    int irqLine() const { return irq_; }
    LineSettings settings() const;
    SerialLink& link() { return *link_; }
    // Connects the port to something else; the previous link is closed and given back.
    std::unique_ptr<SerialLink> setLink(std::unique_ptr<SerialLink> link);
    bool interruptLine() const { return lineHigh_; }

  private:
    struct Arrival {
        uint8_t byte;
        uint8_t errors;
    };
    // The IIR value, without side effects. (inline, as update(): they are passed at every
    // character sent.)
    uint8_t interruptId() const {
        if ((ier_ & 0x04) && (lsr_ & kLineErrors)) return 0x06;
        if ((ier_ & 0x01) && (lsr_ & kDataReady)) return 0x04;
        if ((ier_ & 0x02) && thrInterrupt_) return 0x02;
        if ((ier_ & 0x08) && (msr_ & 0x0F)) return 0x00;
        return 0x01; // nothing pending
    }
    // Recomputes the interrupt output.
    void update() {
        bool high = (mcr_ & kOut2) && !(mcr_ & kLoop) && !(interruptId() & 0x01);
        if (high != lineHigh_) {
            lineHigh_ = high;
            m_.irq(irq_, high);
        }
    }
    // The registers' other reads and writes (offset from the base).
    [[gnu::noinline]] uint8_t inOther(uint16_t reg);
    [[gnu::noinline]] void outOther(uint16_t reg, uint8_t value);
    void fillReceiver();
    void sendChar(uint8_t byte);
    void settingsChanged();

    Machine& m_;
    uint16_t base_;
    int irq_;
    std::unique_ptr<SerialLink> link_;
    // After the BIOS: 9600 baud, 8 data bits, no parity, 1 stop bit.
    uint8_t rbr_ = 0, ier_ = 0, lcr_ = 0x03, mcr_ = 0, lsr_ = kThrEmpty | kTxEmpty, msr_ = 0,
            scr_ = 0;
    uint8_t dll_ = 12, dlm_ = 0;
    bool thrInterrupt_ = false; // the transmitter-empty interrupt is pending
    bool lineHigh_ = false;
    std::deque<Arrival> wire_;
    uint16_t lastRead_ = 0xFFFF; // offset of the previous register access, for wait loops
};

} // namespace platform

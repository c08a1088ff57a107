// What a serial port of the virtual PC is connected to. The UART hands each character it sends
// to its link and tells it the line settings; the link gives back what arrives from the far side
// through the receiver it was attached to.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

// The line as the system has programmed the UART.
struct LineSettings {
    uint16_t divisor = 0; // divisor latch; the bit clock is 1.8432 MHz / 16 / divisor
    int dataBits = 5;
    int stopBits = 1;
    char parity = 'N'; // N, O, E, M (mark), S (space)

    // The line speed the divisor gives; divisor 0 counts as 65536, as the chip does.
    long baud() const { return 115200L / (divisor ? divisor : 65536L); }
};

// The receiving end inside the PC (the UART).
class SerialReceiver {
  public:
    virtual ~SerialReceiver() = default;
    virtual void receive(uint8_t byte) = 0;
};

class SerialLink {
  public:
    virtual ~SerialLink() = default;
    void attach(SerialReceiver* r) { receiver_ = r; }
    // One character leaves the PC.
    virtual void transmit(uint8_t byte) = 0;
    // The system changed the divisor or the line control.
    virtual void configure(const LineSettings&) {}
    // The modem control outputs changed; DTR dropping closes the port.
    virtual void modemControl(bool /*dtr*/, bool /*rts*/) {}
    // The system turned from sending to other work on the port (it wrote the modem control
    // register): a link that takes what is sent a block at a time takes what it holds now.
    virtual void settle() {}
    // The machine is shutting down.
    virtual void close() {}

    // Room for characters the link takes without a call: while put < end, a character sent that
    // the link lets pass is put at *put++ (by the UART) instead of handed to transmit(). A link
    // that keeps what is sent a block at a time opens it; closed (put == end) the link sees every
    // character.
    struct Room {
        char* put = nullptr;
        char* end = nullptr;
        std::array<bool, 256> passes{};
    };
    Room room;

  protected:
    void deliver(uint8_t byte) {
        if (receiver_) receiver_->receive(byte);
    }

  private:
    SerialReceiver* receiver_ = nullptr;
};

// Nothing is connected: what is sent is lost and nothing ever answers.
class NullLink final : public SerialLink {
  public:
    void transmit(uint8_t) override {}
};

} // namespace platform

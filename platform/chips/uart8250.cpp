#include "platform/chips/uart8250.h"

namespace platform {

Uart8250::Uart8250(Machine& m, uint16_t base, int irqLine, std::unique_ptr<SerialLink> link)
    : m_(m), base_(base), irq_(irqLine), link_(std::move(link)) {
    if (!link_) link_ = std::make_unique<NullLink>();
    link_->attach(this);
    msr_ = 0xB0; // DCD, DSR, CTS: the far side is there and ready
    m_.ports.attach(*this);
}

Uart8250::~Uart8250() {
    m_.ports.detach(*this);
    // Closed while still attached, so that bytes the link delivers on closing still have a
    // receiver.
    link_->close();
    link_->attach(nullptr);
}

std::unique_ptr<SerialLink> Uart8250::setLink(std::unique_ptr<SerialLink> link) {
    if (!link) link = std::make_unique<NullLink>();
    link_->close();
    link_->attach(nullptr);
    // After the swap, link holds the old connection, which the caller then owns.
    std::swap(link_, link);
    link_->attach(this);
    return link;
}

std::vector<uint16_t> Uart8250::ports() const {
    std::vector<uint16_t> p;
    for (uint16_t i = 0; i < 8; ++i)
        p.push_back(uint16_t(base_ + i));
    return p;
}

LineSettings Uart8250::settings() const {
    LineSettings s;
    // With dll_ 12 and dlm_ 0 the divisor is 12, and 115200 / 12 gives 9600 baud.
    s.divisor = uint16_t(dll_ | (dlm_ << 8));
    s.dataBits = 5 + (lcr_ & 0x03);
    s.stopBits = (lcr_ & 0x04) ? 2 : 1;
    if (!(lcr_ & 0x08))
        s.parity = 'N';
    else if (lcr_ & 0x20)
        s.parity = (lcr_ & 0x10) ? 'S' : 'M';
    else
        s.parity = (lcr_ & 0x10) ? 'E' : 'O';
    return s;
}

void Uart8250::fillReceiver() {
    if ((lsr_ & kDataReady) || wire_.empty()) return;
    Arrival a = wire_.front();
    wire_.pop_front();
    // The word length in force now applies, not the one at arrival: with 7 data bits the mask is
    // 0x7F, so 0xC1 is read as 0x41.
    rbr_ = uint8_t(a.byte & ((1u << (5 + (lcr_ & 0x03))) - 1));
    lsr_ |= uint8_t(kDataReady | a.errors);
}

void Uart8250::receive(uint8_t byte) {
    receiveWithError(byte, 0);
}

void Uart8250::receiveWithError(uint8_t byte, uint8_t errorBits) {
    wire_.push_back({byte, uint8_t(errorBits & (kParityError | kFramingError | kBreak))});
    fillReceiver();
    update();
}

[[gnu::always_inline]] inline void Uart8250::sendChar(uint8_t byte) {
    byte = uint8_t(byte & ((1u << (5 + (lcr_ & 0x03))) - 1));
    SerialLink::Room& room = link_->room;
    if (mcr_ & kLoop)
        receive(byte);
    else if (room.put != room.end && room.passes[byte]) [[likely]]
        *room.put++ = char(byte);
    else
        link_->transmit(byte);
    lsr_ |= kThrEmpty | kTxEmpty;
    thrInterrupt_ = true;
}

void Uart8250::settingsChanged() {
    link_->configure(settings());
}

uint8_t Uart8250::in(uint16_t port) {
    const uint16_t reg = uint16_t(port - base_);
    // The two a sender reads before every character, as they mostly stand, in as few
    // instructions as can be; the rest in a call of its own.
    if (reg == kLsr && lastRead_ != kLsr && !(lsr_ & kLineErrors)) [[likely]] {
        lastRead_ = reg;
        return lsr_;
    }
    if (reg == kIir) {
        const uint8_t id = interruptId();
        if (id != 0x02) [[likely]] { // reading it changed nothing
            lastRead_ = reg;
            return id;
        }
    }
    return inOther(reg);
}

uint8_t Uart8250::inOther(uint16_t reg) {
    uint8_t v = 0xFF;
    if (reg == kLsr) {
        // Reading the line status over and over is a wait loop: let the host side come in.
        if (lastRead_ == kLsr) m_.idle();
        lastRead_ = reg;
        v = lsr_;
        if (!(v & kLineErrors)) [[likely]]
            return v; // nothing cleared
        lsr_ = uint8_t(lsr_ & ~kLineErrors);
        update();
        return v;
    }
    lastRead_ = reg;
    if (reg == kIir) {
        v = interruptId();
        if (v != 0x02) return v; // reading it changed nothing
        thrInterrupt_ = false;
        update();
        return v;
    }
    switch (reg) {
    case kData:
        if (lcr_ & kDlab) return dll_;
        v = rbr_;
        lsr_ = uint8_t(lsr_ & ~kDataReady);
        // The next character on the wire comes in after this one has gone: a new edge.
        update();
        fillReceiver();
        break;
    case kIer:
        return (lcr_ & kDlab) ? dlm_ : ier_;
    case kLcr:
        return lcr_;
    case kMcr:
        return mcr_;
    case kMsr:
        if (mcr_ & kLoop)
            return uint8_t(((mcr_ & 0x02) << 3) | ((mcr_ & 0x01) << 5) | ((mcr_ & 0x04) << 4) |
                           ((mcr_ & 0x08) << 4));
        v = msr_;
        msr_ &= 0xF0;
        break;
    case kScr:
        return scr_;
    }
    update();
    return v;
}

void Uart8250::out(uint16_t port, uint8_t value) {
    const uint16_t reg = uint16_t(port - base_);
    lastRead_ = reg;
    // A character to send first: every character the system sends comes here.
    if (reg == kData && !(lcr_ & kDlab)) [[likely]] {
        thrInterrupt_ = false;
        sendChar(value);
        // Of what sending changed, only the transmitter interrupt can move the interrupt line (an
        // answer received on the way has moved it already).
        if (ier_ & 0x02) update();
        return;
    }
    outOther(reg, value);
}

void Uart8250::outOther(uint16_t reg, uint8_t value) {
    switch (reg) {
    case kData:
        if (lcr_ & kDlab) {
            dll_ = value;
            settingsChanged();
            return;
        }
        thrInterrupt_ = false;
        sendChar(value);
        break;
    case kIer:
        if (lcr_ & kDlab) {
            dlm_ = value;
            settingsChanged();
            return;
        }
        // Enabling the transmitter interrupt with the holding register empty raises it at once.
        if ((value & 0x02) && !(ier_ & 0x02) && (lsr_ & kThrEmpty)) thrInterrupt_ = true;
        ier_ = uint8_t(value & 0x0F);
        break;
    case kLcr: {
        uint8_t old = lcr_;
        lcr_ = value;
        if ((old & 0x7F) != (value & 0x7F)) settingsChanged();
        break;
    }
    case kMcr: {
        link_->settle();
        uint8_t old = mcr_;
        mcr_ = uint8_t(value & 0x1F);
        if ((old & 0x03) != (mcr_ & 0x03)) link_->modemControl(mcr_ & 0x01, mcr_ & 0x02);
        break;
    }
    case kScr:
        scr_ = value;
        return;
    default: // line and modem status are read-only
        return;
    }
    update();
}

} // namespace platform

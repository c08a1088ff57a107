#include "platform/chips/pic8259.h"

namespace platform {

uint8_t Pic8259::in(uint16_t port) {
    if (port == kDataPort) return imr_;
    return readIsr_ ? isr_ : irr_;
}

void Pic8259::out(uint16_t port, uint8_t value) {
    if (port == kCommandPort) {
        if (value & 0x10) { // ICW1: start of the initialisation sequence
            single_ = (value & 0x02) != 0;
            needIcw4_ = (value & 0x01) != 0;
            imr_ = 0;
            isr_ = 0;
            irr_ = 0;
            readIsr_ = false;
            init_ = Init::Icw2;
        } else if (value & 0x08) { // OCW3
            if (value & 0x02) readIsr_ = (value & 0x01) != 0;
        } else { // OCW2
            uint8_t op = value >> 5;
            if (op == 1 || op == 5) { // non-specific end of interrupt
                for (int i = 0; i < 8; ++i)
                    if (isr_ & (1u << i)) {
                        isr_ = uint8_t(isr_ & ~(1u << i));
                        break;
                    }
            } else if (op == 3 || op == 7) { // specific end of interrupt
                isr_ = uint8_t(isr_ & ~(1u << (value & 7)));
            }
        }
        refresh();
        return;
    }
    switch (init_) {
    case Init::Icw2:
        vectorBase_ = uint8_t(value & 0xF8);
        init_ = !single_ ? Init::Icw3 : needIcw4_ ? Init::Icw4 : Init::None;
        break;
    case Init::Icw3:
        init_ = needIcw4_ ? Init::Icw4 : Init::None;
        break;
    case Init::Icw4:
        init_ = Init::None;
        break;
    case Init::None:
        imr_ = value; // OCW1
        break;
    }
    refresh();
}

void Pic8259::request(int line, bool level) {
    if (line < 0 || line > 7) return;
    uint8_t bit = uint8_t(1u << line);
    bool was = (lines_ & bit) != 0;
    if (level) {
        lines_ |= bit;
        if (!was) irr_ |= bit; // a rising edge latches the request
    } else {
        lines_ = uint8_t(lines_ & ~bit);
        irr_ = uint8_t(irr_ & ~bit); // the request must still stand when it is acknowledged
    }
    refresh();
}

int Pic8259::nextLine() const {
    // Asked after every change: mostly nothing is requested.
    if (!(irr_ & ~imr_) || init_ != Init::None) return -1;
    for (int i = 0; i < 8; ++i) {
        uint8_t bit = uint8_t(1u << i);
        if (isr_ & bit) return -1; // a request of equal or higher priority is being served
        if ((irr_ & bit) && !(imr_ & bit)) return i;
    }
    return -1;
}

int Pic8259::acknowledge() {
    int line = nextLine();
    if (line < 0) return -1;
    irr_ = uint8_t(irr_ & ~(1u << line));
    isr_ |= uint8_t(1u << line);
    refresh();
    return vectorBase_ + line;
}

} // namespace platform

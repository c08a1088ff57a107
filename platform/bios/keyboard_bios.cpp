/*
 * Serves INT 16h from the key buffer: waitKey() idles the machine until a key arrives, or answers
 * Enter at once without an interactive host.
 */
#include "platform/bios/keyboard_bios.h"

namespace platform {

// The buffer must hold a key: front() of an empty deque is undefined.
uint16_t KeyboardBios::take() {
    uint16_t k = buffer_.front();
    buffer_.pop_front();
    return k;
}

uint16_t KeyboardBios::waitKey() {
    m_.keyWanted();
    while (!hasKey()) {
        if (!interactive()) break;
        m_.idle();
    }
    const uint16_t key = hasKey() ? take() : kEnterKey;
    m_.keyDelivered();
    return key;
}

void KeyboardBios::call(Registers& r) {
    switch (r.ah()) {
    case 0x00:
        r.ax = waitKey();
        break;
    case 0x01:
        if (!hasKey()) m_.idle();
        r.zero = !hasKey();
        if (hasKey()) r.ax = peek();
        break;
    default:
        break;
    }
}

void installKeyboardBios(Machine& m) {
    KeyboardBios& k = m.make<KeyboardBios>(m);
    m.installService(0x16, [&k](Registers& r) { k.call(r); });
}

} // namespace platform

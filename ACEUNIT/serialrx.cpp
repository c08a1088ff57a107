// The interrupt-driven receive module: the handler and the ring it fills. It reaches the UART
// and the interrupt controller directly, not through the port wrappers.
#include "ACEUNIT/ACEUNIT.h"

#include "platform/core/machine.h"
#include "system/IOUNIT.h"

namespace ACEUNIT {

// tail and head are byte offsets into the ring that move by 2; equal offsets mean it is empty.
SerialRxState SerialRx;

namespace {

constexpr uint16_t kPicCommand = 0x20, kPicMask = 0x21;

// The handler's code address in the machine it was registered with.
platform::Machine* handlerMachine = nullptr;
platform::FarPtr handlerCode;

platform::FarPtr HandlerAddress() {
    platform::Machine& m = platform::machine();
    // Registers the handler once per machine; a different machine or a Reset makes the next call
    // register it again.
    if (handlerMachine != &m) {
        handlerCode = m.registerCode([](platform::Registers&) { SerialRxInterrupt(); });
        handlerMachine = &m;
    }
    return handlerCode;
}

} // namespace

void Reset() {
    state = AceState{};
    SerialRx = SerialRxState{};
    handlerMachine = nullptr;
}

void SerialRxInterrupt() {
    platform::Machine& m = platform::machine();
    // The status is read before the character, while it still describes it. 0Eh keeps overrun,
    // parity and framing; bit 0 is left free for kRxOverflow.
    uint8_t status = uint8_t(m.in(uint16_t(SerialRx.rxPort + 5)) & 0x0E);
    uint8_t ch = m.in(SerialRx.rxPort);
    uint16_t oldHead = SerialRx.head;
    m.mem.write16(SerialRx.ring + oldHead, uint16_t((status << 8) | ch));
    SerialRx.head = uint16_t((oldHead + 2) & SerialRx.ringMask);
    // With a 16-byte ring, tail 0 and oldHead 14, head wraps to 0 and meets tail. The character is
    // stored again at 0 and head becomes 18 & 15 = 2, so one entry is left.
    if (SerialRx.head == SerialRx.tail) {
        // The ring is full: only the newest character stays, flagged as an overflow.
        m.mem.write16(SerialRx.ring + SerialRx.tail, uint16_t(((status | kRxOverflow) << 8) | ch));
        SerialRx.head = uint16_t((oldHead + 4) & SerialRx.ringMask);
    }
    // Without this end-of-interrupt command the controller would hold back further receive
    // interrupts.
    m.out(kPicCommand, 0x20);
}

void SerialRxStart(platform::FarPtr ring, uint16_t size, bool useCom2) {
    if (useCom2) {
        SerialRx.rxPort = 0x2F8;
        SerialRx.rxVector = 0x0B;
        SerialRx.rxEnableMask = 0xF7;
        SerialRx.rxDisableBits = 0x08;
    } else {
        SerialRx.rxPort = 0x3F8;
        SerialRx.rxVector = 0x0C;
        SerialRx.rxEnableMask = 0xEF;
        SerialRx.rxDisableBits = 0x10;
    }
    // size has to be a power of two: 256 gives the mask 00FFh, which wraps offset 256 to 0.
    SerialRx.ringMask = uint16_t(size - 1);
    SerialRx.ring = ring;
    platform::Machine& m = platform::machine();
    platform::FarPtr handler = HandlerAddress();
    m.cli();
    IOUNIT::DosCallSeg(uint16_t(0x2500 | SerialRx.rxVector), 0, 0, handler.off, 0, 0, handler.seg,
                       0);
    m.out(uint16_t(SerialRx.rxPort + 1), 0x01);
    // OUT2 (08h) lets the UART's interrupt through to the controller; the read that follows
    // discards a character already waiting.
    m.out(uint16_t(SerialRx.rxPort + 4), 0x0B);
    (void)m.in(SerialRx.rxPort);
    m.out(kPicMask, uint8_t(m.in(kPicMask)&SerialRx.rxEnableMask));
    m.sti();
}

void SerialRxStop() {
    platform::Machine& m = platform::machine();
    m.cli();
    m.out(uint16_t(SerialRx.rxPort + 4), 0x03);
    m.out(kPicMask, uint8_t(m.in(kPicMask) | SerialRx.rxDisableBits));
    m.sti();
}

bool SerialRxAvailable() {
    return SerialRx.tail != SerialRx.head;
}

// The ring is not tested for empty here, so SerialRxAvailable has to be true first.
uint16_t SerialRxRead() {
    uint16_t entry = platform::machine().mem.read16(SerialRx.ring + SerialRx.tail);
    SerialRx.tail = uint16_t((SerialRx.tail + 2) & SerialRx.ringMask);
    return entry;
}

void SerialRxClear() {
    platform::Machine& m = platform::machine();
    // Keeps the handler from moving head between the two stores.
    m.cli();
    SerialRx.tail = 0;
    SerialRx.head = 0;
    m.sti();
}

} // namespace ACEUNIT

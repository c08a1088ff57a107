#include "ACEUNIT/ACEUNIT.h"

#include "system/IOUNIT.h"

namespace ACEUNIT {

AceState state;

void AceInit(uint16_t base, uint16_t baud, uint16_t parity, uint16_t dataBits, uint16_t stopBits) {
    state.acePortBase = base;
    IOUNIT::PortOut(uint16_t(base + 3), 0x00);
    IOUNIT::PortOut(uint16_t(base + 1), 0x00);
    // Baud 0 would divide by zero; the line then runs at 2400 baud, the plotter's default.
    uint32_t speed = baud != 0 ? baud : 2400;
    uint32_t divisor = 1843200UL / (16UL * speed);
    IOUNIT::PortOut(uint16_t(base + 3), 0x80);
    IOUNIT::PortOut(base, uint8_t(divisor % 256));
    IOUNIT::PortOut(uint16_t(base + 1), uint8_t(divisor / 256));
    uint8_t lcr = dataBits == 7 ? 0x02 : 0x03;
    if (stopBits == 2) lcr |= 0x04;
    if (parity != 0) {
        lcr |= 0x08;
        if (parity % 2 == 0) lcr |= 0x10;
    }
    IOUNIT::PortOut(uint16_t(base + 3), lcr);
    IOUNIT::PortOut(uint16_t(base + 4), 0x0B);
}

bool AceTransmitReady() {
    return (IOUNIT::PortIn(uint16_t(state.acePortBase + 5)) & 0x20) != 0;
}

namespace {
// An interrupt identification register with any of the bits F8h set: no UART answers there.
bool NoUart() {
    return (IOUNIT::PortIn(uint16_t(state.acePortBase + 2)) & 0xF8) != 0;
}
} // namespace

void AceSendByte(uint8_t b) {
    if (NoUart()) return;
    while (!AceTransmitReady()) {
    }
    IOUNIT::PortOut(state.acePortBase, b);
}

bool AceDataReady() {
    return (IOUNIT::PortIn(uint16_t(state.acePortBase + 5)) & 0x01) != 0;
}

uint8_t AceReadByte() {
    if (NoUart()) return 0;
    return IOUNIT::PortIn(state.acePortBase);
}

} // namespace ACEUNIT

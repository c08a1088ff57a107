// The serial port: polled sending through an 8250 UART and interrupt-driven receiving into a
// ring of 2-byte entries (low byte the character, high byte its line status bits).
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace ACEUNIT {

// Line status bits kept in a ring entry's high byte; kRxOverflow is set by the receive handler.
inline constexpr uint8_t kRxOverflow = 0x01, kRxOverrun = 0x02, kRxParity = 0x04, kRxFraming = 0x08;

struct AceState {
    uint16_t acePortBase = 0;
};

// The receive side's record, kept with the interrupt handler.
struct SerialRxState {
    platform::FarPtr ring;
    uint16_t tail = 0;
    uint16_t head = 0;
    uint16_t ringMask = 0x8000;
    uint16_t rxPort = 0x3F8;
    uint8_t rxVector = 0x0C;
    uint8_t rxEnableMask = 0xEF;
    uint8_t rxDisableBits = 0x10;
};

extern AceState state;
extern SerialRxState SerialRx;
void Reset(); // both records back to their values at program start

// Polled side.
void AceInit(uint16_t base, uint16_t baud, uint16_t parity, uint16_t dataBits, uint16_t stopBits);
bool AceTransmitReady();
void AceSendByte(uint8_t b);
bool AceDataReady();
uint8_t AceReadByte();

// Interrupt-driven receive side.
void SerialRxStart(platform::FarPtr ring, uint16_t size, bool useCom2);
void SerialRxStop();
bool SerialRxAvailable();
uint16_t SerialRxRead();
void SerialRxClear();
// The receive interrupt handler (what the vector points at).
void SerialRxInterrupt();

} // namespace ACEUNIT

/*
 * Drives the serial unit against an emulated PC whose COM2 ends in a recording link, and judges it
 * by the bytes on that link, the UART and 8259 registers, and the receive ring. Outgoing bytes
 * pass from AceSendByte through the UART to the link; incoming ones pass from the link through the
 * UART and its interrupt into the ring, which SerialRxRead empties. The machine is given a
 * safePoint between the arrival of characters and a look at the ring. The unit's state is global,
 * so it is reset for each test once the machine is booted.
 */
#include "ACEUNIT/ACEUNIT.h"
#include "platform/board/board.h"
#include "platform/chips/pic8259.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"
#include "system/IOUNIT.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

struct FarSide : SerialLink {
    std::string sent;
    void transmit(uint8_t b) override { sent += char(b); }
    // Hands the byte to the port as if it had come in on the line, the opposite direction to
    // transmit.
    void answer(uint8_t b) { deliver(b); }
};

constexpr FarPtr kRing{0x3000, 0x0000};

class AceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MachineConfig c;
        // None still leaves a UART at the port, so its registers answer; Absent, used further
        // down, takes the UART away too.
        c.com1 = c.com2 = {SerialAttachment::Kind::None, {}};
        bootMachine(c);
        ACEUNIT::Reset();
        IOUNIT::Reset();
        auto link = std::make_unique<FarSide>();
        // The port takes over ownership of the link below, so the raw pointer is fetched first and
        // is only borrowed.
        far = link.get();
        serialPort(machine(), 2)->setLink(std::move(link));
    }
    void TearDown() override { shutdownMachine(); }
    FarSide* far = nullptr;
};

} // namespace

TEST_F(AceTest, InitProgramsDivisorAndLineControl) {
    struct Case {
        // The divisor is 115200 / baud: 115200 / 2400 = 48. In lcr the low two bits hold the data
        // bits less 5, 0x04 means two stop bits, 0x08 parity and 0x10 even parity, so 7 data bits,
        // even parity and one stop bit give 0x02 + 0x08 + 0x10 = 0x1A.
        uint16_t baud, parity, dataBits, stopBits, divisor;
        uint8_t lcr;
    } cases[] = {
        {2400, 2, 7, 1, 48, 0x1A},
        {9600, 0, 8, 1, 12, 0x03},
        {1200, 1, 7, 2, 96, 0x0E},
        {0, 0, 8, 1, 48, 0x03}, // baud 0 would divide by zero: 2400 instead
    };
    for (const Case& c : cases) {
        ACEUNIT::AceInit(0x2F8, c.baud, c.parity, c.dataBits, c.stopBits);
        Uart8250* u = serialPort(machine(), 2);
        EXPECT_EQ(u->settings().divisor, c.divisor) << c.baud;
        EXPECT_EQ(machine().in(0x2FB), c.lcr) << c.baud;
        // DTR, RTS and OUT2 are on (0x01 + 0x02 + 0x08); on a PC the UART's interrupt reaches the
        // 8259 only with OUT2 on.
        EXPECT_EQ(machine().in(0x2FC), 0x0B);
        EXPECT_EQ(machine().in(0x2F9), 0x00);
    }
    EXPECT_EQ(ACEUNIT::state.acePortBase, 0x2F8);
}

TEST_F(AceTest, SendByteReachesTheLineAndIsSkippedWithoutUart) {
    ACEUNIT::AceInit(0x2F8, 9600, 0, 8, 1);
    ACEUNIT::AceSendByte(0x05);
    EXPECT_EQ(far->sent, "\x05");
    EXPECT_TRUE(ACEUNIT::AceTransmitReady());
    far->answer('G');
    EXPECT_TRUE(ACEUNIT::AceDataReady());
    EXPECT_EQ(ACEUNIT::AceReadByte(), 'G');

    MachineConfig c;
    c.com1 = {SerialAttachment::Kind::Absent, {}};
    bootMachine(c);
    ACEUNIT::AceInit(0x3F8, 9600, 0, 8, 1);
    ACEUNIT::AceSendByte('x'); // returns at once instead of waiting for ever
    EXPECT_EQ(ACEUNIT::AceReadByte(), 0);
}

TEST_F(AceTest, ReceiveInterruptFillsTheRingThroughThe8259) {
    ACEUNIT::AceInit(0x2F8, 2400, 2, 7, 1);
    ACEUNIT::SerialRxStart(kRing, 512, true);
    // A clear bit in the 8259 mask lets its interrupt through; IRQ3 is bit 3 and arrives at vector
    // 8 + 3 = 0x0B.
    EXPECT_EQ(machine().in(0x21) & 0x08, 0) << "IRQ3 unmasked";
    EXPECT_EQ(machine().vector(0x0B).seg, 0xF000);
    for (char c : std::string("7475A\r"))
        far->answer(uint8_t(c));
    machine().safePoint();
    std::string got;
    while (ACEUNIT::SerialRxAvailable())
        got += char(ACEUNIT::SerialRxRead() & 0xFF);
    EXPECT_EQ(got, "7475A\r");
    EXPECT_EQ(machine().get<Pic8259>()->inService(), 0) << "each entry ended with an EOI";

    ACEUNIT::SerialRxStop();
    EXPECT_EQ(machine().in(0x21) & 0x08, 0x08);
    EXPECT_EQ(machine().in(0x2FC), 0x03);
    far->answer('z');
    machine().safePoint();
    EXPECT_FALSE(ACEUNIT::SerialRxAvailable()) << "OUT2 off: the UART no longer interrupts";
}

TEST_F(AceTest, ComOneUsesItsOwnVectorAndMask) {
    // The last argument chooses the port: false is COM1, with IRQ4, vector 8 + 4 = 0x0C and mask
    // bit 0x10. The bit of COM2 must stay masked.
    ACEUNIT::SerialRxStart(kRing, 512, false);
    EXPECT_EQ(ACEUNIT::SerialRx.rxPort, 0x3F8);
    EXPECT_EQ(ACEUNIT::SerialRx.rxVector, 0x0C);
    EXPECT_EQ(machine().in(0x21) & 0x10, 0);
    EXPECT_EQ(machine().in(0x21) & 0x08, 0x08);
    ACEUNIT::SerialRxStop();
    EXPECT_EQ(machine().in(0x21) & 0x10, 0x10);
}

TEST_F(AceTest, FullRingKeepsOnlyTheNewestCharacterFlagged) {
    ACEUNIT::AceInit(0x2F8, 9600, 0, 8, 1);
    ACEUNIT::SerialRxStart(kRing, 512, true);
    // 512 bytes make 256 two-byte entries, but one stays free because head equal to tail means
    // empty, so 255 is the most that fits.
    for (int i = 0; i < 255; ++i)
        far->answer(uint8_t(i));
    machine().safePoint();
    int count = 0;
    {
        // 255 entries fill the 512-byte ring; read them without consuming.
        uint16_t t = ACEUNIT::SerialRx.tail;
        while (t != ACEUNIT::SerialRx.head) {
            ++count;
            t = uint16_t((t + 2) & ACEUNIT::SerialRx.ringMask);
        }
    }
    EXPECT_EQ(count, 255);
    far->answer('N');
    machine().safePoint();
    ASSERT_TRUE(ACEUNIT::SerialRxAvailable());
    // The overflow drops the 255 waiting entries: 'N' is the only one left, and its high byte
    // reports the loss.
    uint16_t e = ACEUNIT::SerialRxRead();
    EXPECT_EQ(e & 0xFF, 'N');
    EXPECT_EQ(e >> 8, ACEUNIT::kRxOverflow);
    EXPECT_FALSE(ACEUNIT::SerialRxAvailable());
}

TEST_F(AceTest, ClearEmptiesTheRing) {
    ACEUNIT::SerialRxStart(kRing, 512, true);
    far->answer('a');
    far->answer('b');
    machine().safePoint();
    ASSERT_TRUE(ACEUNIT::SerialRxAvailable());
    ACEUNIT::SerialRxClear();
    EXPECT_FALSE(ACEUNIT::SerialRxAvailable());
}

TEST_F(AceTest, RingEntriesCarryTheLineErrorsOfTheirCharacter) {
    ACEUNIT::AceInit(0x2F8, 2400, 2, 7, 1);
    ACEUNIT::SerialRxStart(kRing, 512, true);
    // Start, clear and stop must each leave the interrupt flag on; with it off, no further
    // character would reach the ring.
    EXPECT_TRUE(machine().interruptsEnabled()) << "enabled again after the start";
    Uart8250* u = serialPort(machine(), 2);
    struct Case {
        uint8_t errors, status;
    } cases[] = {
        {0, 0},
        {Uart8250::kParityError, ACEUNIT::kRxParity},
        {Uart8250::kFramingError, ACEUNIT::kRxFraming},
        {Uart8250::kFramingError | Uart8250::kBreak, ACEUNIT::kRxFraming}, // break is not kept
    };
    for (const Case& c : cases) {
        u->receiveWithError('A', c.errors);
        machine().safePoint();
        ASSERT_TRUE(ACEUNIT::SerialRxAvailable()) << int(c.errors);
        uint16_t e = ACEUNIT::SerialRxRead();
        EXPECT_EQ(e & 0xFF, 'A');
        EXPECT_EQ(e >> 8, c.status) << int(c.errors);
        // Each case leaves the ring empty, so the 255 characters sent below fill it exactly and
        // the next one overflows.
        EXPECT_FALSE(ACEUNIT::SerialRxAvailable());
    }
    // An overflowing character keeps its own error bits beside the overflow flag.
    for (int i = 0; i < 255; ++i)
        far->answer('x');
    u->receiveWithError('N', Uart8250::kParityError);
    machine().safePoint();
    uint16_t e = ACEUNIT::SerialRxRead();
    EXPECT_EQ(e & 0xFF, 'N');
    EXPECT_EQ(e >> 8, ACEUNIT::kRxOverflow | ACEUNIT::kRxParity);
    EXPECT_FALSE(ACEUNIT::SerialRxAvailable());

    ACEUNIT::SerialRxClear();
    EXPECT_TRUE(machine().interruptsEnabled()) << "enabled again after the clear";
    ACEUNIT::SerialRxStop();
    EXPECT_TRUE(machine().interruptsEnabled()) << "enabled again after the stop";
}

#include "platform/board/board.h"
#include "platform/chips/pic8259.h"
#include "platform/chips/uart8250.h"
#include "platform/core/machine.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// What the far side of the line received.
struct RecordingLink : SerialLink {
    // Not owned: it points to the string of the fixture, which lives on after TearDown has shut
    // the machine down.
    std::string* sent;
    explicit RecordingLink(std::string* s) : sent(s) {}
    void transmit(uint8_t b) override { *sent += char(b); }
    void answer(uint8_t b) { deliver(b); }
};

class SerialPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MachineConfig c;
        c.com1 = c.com2 = {SerialAttachment::Kind::None, {}};
        m = &bootMachine(c);
        auto link = std::make_unique<RecordingLink>(&sent);
        far = link.get();
        serialPort(*m, 2)->setLink(std::move(link));
    }
    void TearDown() override { shutdownMachine(); }
    Machine* m = nullptr;
    std::string sent;
    RecordingLink* far = nullptr;
};

} // namespace

TEST_F(SerialPortTest, DivisorLatchSharesDataAndInterruptEnableWhileDlabIsSet) {
    // Bit 7 of the line control register (DLAB) turns offsets 0 and 1 into the two halves of the
    // divisor. A divisor of 12 gives 115200 / 12 = 9600 baud.
    m->out(0x2FB, 0x80);
    m->out(0x2F8, 12);
    m->out(0x2F9, 0);
    m->out(0x2FB, 0x03);
    EXPECT_EQ(serialPort(*m, 2)->settings().divisor, 12);
    EXPECT_EQ(serialPort(*m, 2)->settings().baud(), 9600);
    EXPECT_TRUE(sent.empty()) << "a divisor write is not a character";
    m->out(0x2F9, 0x01);
    EXPECT_EQ(m->in(0x2F9), 0x01) << "interrupt enable is back at offset 1";
    m->out(0x2FB, 0x80);
    EXPECT_EQ(m->in(0x2F8), 12);
    EXPECT_EQ(m->in(0x2F9), 0);
    // 1Ah clears DLAB and sets the line format: low bits 10 for 7 data bits, bit 2 clear for one
    // stop bit, bits 3 and 4 for even parity.
    m->out(0x2FB, 0x1A);
    LineSettings s = serialPort(*m, 2)->settings();
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.parity, 'E');
    EXPECT_EQ(s.stopBits, 1);
    m->out(0x2F8, 'A' | 0x80);
    EXPECT_EQ(sent, "A") << "7 data bits drop the eighth bit";
}

TEST_F(SerialPortTest, ScratchAndIdentificationOfAFittedAndAMissingPort) {
    m->out(0x2FF, 0x5A);
    EXPECT_EQ(m->in(0x2FF), 0x5A);
    EXPECT_EQ(m->in(0x2FA), 0x01) << "nothing pending";
    MachineConfig c;
    c.com1 = {SerialAttachment::Kind::Absent, {}};
    bootMachine(c);
    EXPECT_EQ(machine().in(0x3FA), 0xFF);
    EXPECT_EQ(serialPort(machine(), 1), nullptr);
    EXPECT_NE(serialPort(machine(), 2), nullptr);
}

TEST_F(SerialPortTest, ReceivedDataRaisesIrqOnlyWithOut2) {
    auto* pic = m->get<Pic8259>();
    ASSERT_NE(pic, nullptr);
    m->out(0x2F9, 0x01); // received-data interrupt
    m->out(0x2FC, 0x03); // DTR, RTS, OUT2 off
    far->answer('x');
    EXPECT_EQ(m->in(0x2FD) & 0x01, 0x01);
    EXPECT_EQ(m->in(0x2FA), 0x04) << "received data available";
    EXPECT_FALSE(serialPort(*m, 2)->interruptLine());
    // Adds bit 3, OUT2, which gates the interrupt line. The byte that arrived earlier is still
    // unread, so the line rises at once, and it falls when the byte is read.
    m->out(0x2FC, 0x0B);
    EXPECT_TRUE(serialPort(*m, 2)->interruptLine());
    EXPECT_EQ(m->in(0x2F8), 'x');
    EXPECT_FALSE(serialPort(*m, 2)->interruptLine());
    EXPECT_EQ(m->in(0x2FA), 0x01);
}

// The transmitter-empty interrupt: raised by every character sent while it is enabled, cleared by
// reading the identification; a received character outranks it. Not enabled, sending leaves the
// line as it was.
TEST_F(SerialPortTest, EachCharacterSentRaisesTheTransmitterInterruptOnlyWhenEnabled) {
    Uart8250& uart = *serialPort(*m, 2);
    m->out(0x2FC, 0x0B); // DTR, RTS, OUT2
    m->out(0x2F9, 0x01); // received data only
    m->out(0x2F8, 'a');
    EXPECT_FALSE(uart.interruptLine());
    EXPECT_EQ(m->in(0x2FA), 0x01);
    m->out(0x2F9, 0x03); // and the transmitter: the holding register is empty, so it is raised
    EXPECT_TRUE(uart.interruptLine());
    EXPECT_EQ(m->in(0x2FA), 0x02);
    EXPECT_FALSE(uart.interruptLine()) << "reading the identification clears it";
    m->out(0x2F8, 'b');
    EXPECT_TRUE(uart.interruptLine());
    far->answer('x');
    EXPECT_EQ(m->in(0x2FA), 0x04) << "received data first";
    EXPECT_EQ(m->in(0x2F8), 'x');
    EXPECT_EQ(m->in(0x2FA), 0x02);
    EXPECT_EQ(m->in(0x2FA), 0x01);
    EXPECT_FALSE(uart.interruptLine());
    m->out(0x2F9, 0x01);
    m->out(0x2F8, 'c');
    EXPECT_FALSE(uart.interruptLine());
    EXPECT_EQ(sent, "abc");
}

// A link that opens room for what is sent: the characters it lets pass go there without a call
// while there is room, each cut to the data bits and with the transmitter interrupt as for any
// character; the others, and every character once the room is full or closed, reach transmit().
TEST_F(SerialPortTest, CharactersTheLinkLetsPassGoIntoItsRoom) {
    Uart8250& uart = *serialPort(*m, 2);
    m->out(0x2FB, 0x02); // 7 data bits
    m->out(0x2FC, 0x0B); // DTR, RTS, OUT2
    m->out(0x2F9, 0x02); // the transmitter interrupt
    char room[4] = {};
    far->room.passes.fill(true);
    far->room.passes['!'] = false;
    far->room.put = room;
    far->room.end = room + 3;
    for (char c : std::string("ab!") + char('c' | 0x80) + "de") {
        m->out(0x2F8, uint8_t(c));
        EXPECT_EQ(m->in(0x2FA), 0x02) << c;
        EXPECT_FALSE(uart.interruptLine());
    }
    EXPECT_EQ(std::string(room, 3), "abc");
    EXPECT_EQ(far->room.put, far->room.end);
    EXPECT_EQ(sent, "!de");
    far->room.put = far->room.end = nullptr;
    m->out(0x2F8, 'f');
    EXPECT_EQ(sent, "!def");
}

TEST_F(SerialPortTest, CharactersWaitOnTheWireUntilTheReceiverIsRead) {
    for (char c : std::string("OK\r"))
        far->answer(uint8_t(c));
    std::string got;
    // Bit 0 of the line status register says that a byte is ready. All three bytes were sent
    // before the first read, so a port that kept only the newest would lose some.
    while (m->in(0x2FD) & 0x01)
        got += char(m->in(0x2F8));
    EXPECT_EQ(got, "OK\r");
}

TEST_F(SerialPortTest, InterruptRunsAtSafePointThroughTheMaskAndNeedsEoi) {
    int runs = 0;
    m->installService(0x0B, [&](Registers&) {
        ++runs;
        (void)m->in(0x2F8);
        m->out(0x20, 0x20);
    });
    m->out(0x2F9, 0x01);
    m->out(0x2FC, 0x0B);
    far->answer('a');
    m->safePoint();
    EXPECT_EQ(runs, 0) << "IRQ3 is masked after the BIOS";
    m->out(0x21, uint8_t(m->in(0x21) & 0xF7));
    EXPECT_EQ(runs, 1) << "unmasking delivers the standing request";
    m->cli();
    far->answer('b');
    m->safePoint();
    EXPECT_EQ(runs, 1);
    m->sti();
    EXPECT_EQ(runs, 2);
    for (int i = 0; i < 100; ++i) // some way into the safe points' countdown
        m->passCheckpoint();
    far->answer('c');
    m->safePoint();
    EXPECT_EQ(runs, 3) << "a request runs at the next safe point";
}

TEST(Pic8259, InitialisationSequenceSetsVectorBaseAndClearsMask) {
    Pic8259 pic;
    pic.out(0x20, 0x11); // ICW1: cascade, ICW4 follows
    // The next three writes to port 21h belong to the sequence begun by ICW1: the vector base, the
    // cascade line and the mode. Only after them is that port the mask again.
    pic.out(0x21, 0x50);
    pic.out(0x21, 0x04);
    pic.out(0x21, 0x01);
    EXPECT_EQ(pic.vectorBase(), 0x50);
    EXPECT_EQ(pic.mask(), 0x00);
    pic.request(1, true);
    pic.request(0, true);
    EXPECT_EQ(pic.acknowledge(), 0x50) << "line 0 has the highest priority";
    EXPECT_EQ(pic.acknowledge(), -1) << "line 1 waits for the end of interrupt";
    pic.out(0x20, 0x20);
    EXPECT_EQ(pic.acknowledge(), 0x51);
}

#include "platform/core/machine.h"

#include <gtest/gtest.h>

using platform::FarPtr;

TEST(Memory, AddressesWrapAtOneMegabyte) {
    platform::Memory mem;
    mem.write8(FarPtr{0xFFFF, 0x0010}, 0x42);
    EXPECT_EQ(mem.read8(FarPtr{0x0000, 0x0000}), 0x42);
    mem.write16(FarPtr{0x1234, 0xFFFF}, 0xBEEF);
    EXPECT_EQ(mem.read8(FarPtr{0x1234, 0xFFFF}), 0xEF);
    EXPECT_EQ(mem.read8(FarPtr{0x1234, 0x0000}), 0xBE) << "a word at offset FFFFh wraps in its segment";
}

TEST(Ports, UndecodedPortReadsFF) {
    platform::Machine m{platform::MachineConfig{}};
    EXPECT_EQ(m.in(0x3FF), 0xFF);
    m.out(0x3FF, 0x12); // ignored
    EXPECT_EQ(m.in(0x3FF), 0xFF);
}

namespace {
struct FakePic : platform::InterruptController {
    int pending = -1;
    void request(int line, bool level) override {
        if (level) pending = 8 + line;
    }
    int acknowledge() override {
        int v = pending;
        pending = -1;
        return v;
    }
};
} // namespace

TEST(Interrupts, DeliveredAtSafePointOnlyWhenEnabled) {
    platform::Machine m{platform::MachineConfig{}};
    FakePic pic;
    m.setInterruptController(&pic);
    int runs = 0;
    m.installService(0x0B, [&](platform::Registers&) { ++runs; });
    m.cli();
    m.irq(3, true);
    (void)m.in(0x3FD);
    EXPECT_EQ(runs, 0);
    m.sti();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(m.interruptsEnabled());
}

TEST(Interrupts, VectorReachesRegisteredCode) {
    platform::Machine m{platform::MachineConfig{}};
    m.installService(0x21, [](platform::Registers& r) { r.ax = 0x1234; });
    FarPtr v = m.vector(0x21);
    EXPECT_EQ(v.seg, 0xF000);
    platform::Registers r;
    m.interrupt(0x21, r);
    EXPECT_EQ(r.ax, 0x1234);
    platform::Registers none;
    m.interrupt(0x60, none); // empty vector: returns at once
    EXPECT_EQ(none.ax, 0);
}

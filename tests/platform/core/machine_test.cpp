#include "platform/core/machine.h"

#include <gtest/gtest.h>

#include <vector>

using platform::FarPtr;

TEST(Memory, AddressesWrapAtOneMegabyte) {
    platform::Memory mem;
    // FFFF:0010 is FFFF0h + 10h = 100000h, one past the last byte, so it lands on address 0.
    mem.write8(FarPtr{0xFFFF, 0x0010}, 0x42);
    EXPECT_EQ(mem.read8(FarPtr{0x0000, 0x0000}), 0x42);
    mem.write16(FarPtr{0x1234, 0xFFFF}, 0xBEEF);
    EXPECT_EQ(mem.read8(FarPtr{0x1234, 0xFFFF}), 0xEF);
    EXPECT_EQ(mem.read8(FarPtr{0x1234, 0x0000}), 0xBE)
        << "a word at offset FFFFh wraps in its segment";
}

// A word read is its two bytes read one after the other: in a page, across a page boundary into
// a page that repeats another, through a window, and across the 1 MiB wrap.
TEST(Memory, AWordReadIsItsTwoBytes) {
    class Window final : public platform::MemoryWindow {
      public:
        uint8_t windowRead(uint16_t offset) override { return uint8_t(offset * 3 + 1); }
        void windowWrite(uint16_t, uint8_t) override {}
    } window;
    platform::Memory mem;
    // The page number goes into the value because a * 7 alone repeats every 256 bytes and would
    // make all pages look alike.
    for (uint32_t a = 0; a < platform::Memory::kSize; a += 3)
        mem.write8(a, uint8_t(a * 7 + a / 4096));
    // Page 61h now shows page 20h, so the word at 60FFFh takes its high byte from 20000h, and the
    // one at 61FFFh its low byte from 20FFFh and its high byte from 62000h.
    mem.mapPage(0x61, 0x20, true);
    mem.mapWindow(0xA, &window);
    for (uint32_t a : {0x0u, 0x1234u, 0x60FFFu, 0x61FFFu, 0x9FFFFu, 0xA0000u, 0xA0FFFu, 0xAFFFFu,
                       0xFFFFFu, 0x100005u}) {
        const uint16_t bytes = uint16_t(mem.read8(a) | mem.read8(a + 1) << 8);
        EXPECT_EQ(mem.read16(a), bytes) << std::hex << a;
    }
}

// A block copy or fill leaves memory as byte after byte from the first would, and a block read
// out gives the bytes read one by one: over page boundaries, where source and target overlap
// (also through repeating pages), into ROM, across the 1 MiB wrap and through a window.
TEST(Memory, BlockCopyAndFillAreTheByteLoops) {
    class Window final : public platform::MemoryWindow {
      public:
        // Reads differ from the stored byte, so a block operation that bypasses either function
        // shows up in the comparison.
        uint8_t windowRead(uint16_t offset) override { return uint8_t(bytes[offset] ^ 0x5A); }
        void windowWrite(uint16_t offset, uint8_t value) override { bytes[offset] = value; }
        std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, 0x11);
    };
    // The order of the bytes matters where ranges overlap: copying 40000h to 40010h upwards
    // repeats the first 16 bytes through the whole target, unlike memmove. 61008h is really
    // 60008h, an overlap of 8 bytes that the plain addresses hide. The ROM case ends at F1F6Fh, so
    // it runs on into a writable page.
    struct Case {
        const char* what;
        uint32_t to, from, n;
    } cases[] = {
        {"pages apart, unaligned", 0x21003, 0x30FF0, 9000},
        {"overlapping, target above", 0x40010, 0x40000, 12000},
        {"overlapping, target below", 0x40000, 0x40010, 12000},
        {"a page above the source", 0x51000, 0x50000, 10000},
        {"the repeat of the source's page", 0x61008, 0x60000, 3000},
        {"into ROM", 0xF0800, 0x20000, 6000},
        {"across the wrap", 0xFF800, 0x10000, 5000},
        {"out of and into the window", 0xA0100, 0x20000, 0x20000},
        {"from the window", 0x20000, 0x9F800, 0x1000},
    };
    for (const Case& c : cases) {
        platform::Memory copied, looped;
        Window copiedWindow, loopedWindow;
        for (platform::Memory* m : {&copied, &looped}) {
            // Filled before the pages are mapped, since page F0h takes no writes afterwards.
            for (uint32_t a = 0; a < platform::Memory::kSize; a += 7)
                m->write8(a, uint8_t(a * 13 + a / 4096));
            m->mapPage(0x61, 0x60, true);  // repeats the page at 60000h
            m->mapPage(0xF0, 0xF0, false); // ROM
        }
        copied.mapWindow(0xA, &copiedWindow);
        looped.mapWindow(0xA, &loopedWindow);
        auto expectSame = [&](const char* how) {
            uint32_t differ = 0;
            for (uint32_t a = 0; a < platform::Memory::kSize; ++a)
                differ += copied.read8(a) != looped.read8(a);
            EXPECT_EQ(differ, 0u) << how << " " << c.what;
            EXPECT_TRUE(copiedWindow.bytes == loopedWindow.bytes) << how << " " << c.what;
        };
        std::vector<uint8_t> out(c.n), read(c.n);
        // Done before the copy, while both memories still hold the same source bytes.
        copied.copyOut(c.from, out.data(), c.n);
        for (uint32_t i = 0; i < c.n; ++i)
            read[i] = looped.read8(c.from + i);
        EXPECT_TRUE(out == read) << "copied out " << c.what;
        copied.copy(c.to, c.from, c.n);
        for (uint32_t i = 0; i < c.n; ++i)
            looped.write8(c.to + i, looped.read8(c.from + i));
        expectSame("copied");
        // Starts from what the copy left, so the two memories must still agree here.
        copied.fill(c.to, 0xC3, c.n);
        for (uint32_t i = 0; i < c.n; ++i)
            looped.write8(c.to + i, 0xC3);
        expectSame("filled");
    }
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
    // Enabling interrupts delivers the held request at once, without another port access.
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
    // The registers come back untouched, so ax keeps its 0.
    m.interrupt(0x60, none); // empty vector: returns at once
    EXPECT_EQ(none.ax, 0);
}

// The three cards on the 6845 skeleton as a program meets them at their ports: the controller's
// index and data ports, the write-only mode control, the status that shows the retrace come and
// go in the card's own bits, and what reads FFh.
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/video/cga_card.h"
#include "platform/video/hercules_card.h"
#include "platform/video/mda_card.h"

#include <gtest/gtest.h>

namespace {

using platform::Adapter;

TEST(CrtcCards, ControllerModeAndStatusPortsOfEachCard) {
    struct Case {
        const char* name;
        Adapter adapter;
        uint16_t base;
        uint8_t inRetrace, outside; // the status as two looks in a row find it
        const platform::Crtc6845Card* (*card)(platform::Machine&);
    } cases[] = {
        {"MDA beside the CGA", Adapter::CgaMono, 0x3B4, 0xF9, 0xF0,
         [](platform::Machine& m) -> const platform::Crtc6845Card* {
             return m.get<platform::MdaCard>();
         }},
        {"CGA", Adapter::Cga, 0x3D4, 0xF9, 0xF0,
         [](platform::Machine& m) -> const platform::Crtc6845Card* {
             return m.get<platform::CgaCard>();
         }},
        {"Hercules", Adapter::Hercules, 0x3B4, 0xF1, 0x70,
         [](platform::Machine& m) -> const platform::Crtc6845Card* {
             return m.get<platform::HerculesCard>();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MachineConfig config;
        config.adapter = c.adapter;
        platform::Machine& m = platform::bootMachine(config);
        const platform::Crtc6845Card* card = c.card(m);
        ASSERT_NE(card, nullptr);
        // Cursor location reads back; a timing register is write-only and reads 0.
        m.out(c.base, 0x0E);
        m.out(c.base + 1, 0x07);
        EXPECT_EQ(m.in(c.base + 1), 0x07);
        m.out(c.base, 0x01);
        m.out(c.base + 1, 0x50);
        EXPECT_EQ(m.in(c.base + 1), 0);
        EXPECT_EQ(card->crtc().reg(1), 0x50);
        // The mode control takes what is written and reads FFh, as the index port does.
        m.out(c.base + 4, 0x21);
        EXPECT_EQ(card->modeControl(), 0x21);
        EXPECT_EQ(m.in(c.base + 4), 0xFF);
        EXPECT_EQ(m.in(c.base), 0xFF);
        const uint8_t first = m.in(c.base + 6), second = m.in(c.base + 6);
        EXPECT_EQ(first, c.inRetrace);
        EXPECT_EQ(second, c.outside);
        platform::shutdownMachine();
    }
}

TEST(CrtcCards, OwnPortsOfTheCgaAndTheHercules) {
    platform::MachineConfig config;
    config.adapter = Adapter::Hercules;
    platform::Machine& m = platform::bootMachine(config);
    auto* herc = m.get<platform::HerculesCard>();
    m.out(0x3BF, 0x03);
    EXPECT_EQ(herc->configuration(), 0x03);
    m.mem.write8(0xB8000, 0x5A); // page 1 mapped
    EXPECT_EQ(m.mem.read8(0xB8000), 0x5A);
    m.out(0x3B8, 0x8A); // graphics, video on, page 1
    EXPECT_TRUE(herc->graphicsShown());
    EXPECT_EQ(herc->picture().pixels[1], 0x33FF66u) << "bit 6 of the first byte of page 1";

    config.adapter = Adapter::Cga;
    platform::Machine& cga = platform::bootMachine(config);
    auto* card = cga.get<platform::CgaCard>();
    cga.out(0x3D8, 0x1A); // 640 dots, graphics, video on
    cga.out(0x3D9, 0x04); // red
    cga.mem.write8(0xB8000, 0x80);
    EXPECT_EQ(card->picture().pixels[0], 0xAA0000u);
    cga.out(0x3D8, 0x12); // video off
    EXPECT_TRUE(card->dark());
    platform::shutdownMachine();
}

} // namespace

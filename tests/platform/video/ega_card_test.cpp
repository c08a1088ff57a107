// The EGA card: graphics controller write and read modes with the bit mask and map mask (a
// write and a block fill alike), the attribute controller's address/data flip-flop, the BIOS's
// mode 10h and palette calls through the ports, the mode 10h picture and the colour CRT
// controller.
#include "platform/board/board.h"
#include "platform/core/machine.h"
#include "platform/video/ega_card.h"

#include <gtest/gtest.h>

#include <array>

using platform::EgaCard;
using platform::FarPtr;

namespace {

// Boots a fresh EGA machine for each test and drives it as a program would, through ports, display
// memory and INT 10h, then compares the card's own state with the expected bytes, registers and
// pixels. Preset and Planes go straight to the card's planes, so a test can set up and inspect
// bytes apart from the masks and latches; Read and Write take the CPU's path. Register settings
// last until changed, so order counts: program the registers, load the latches with a read, then
// write.
class EgaCardTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::MachineConfig c;
        c.adapter = platform::Adapter::Ega;
        m = &platform::bootMachine(c);
        card = platform::egaCard(*m);
        // A fatal failure here makes gtest skip the test body, so the tests can use card without a
        // null check; TearDown still runs.
        ASSERT_NE(card, nullptr);
    }
    void TearDown() override { platform::shutdownMachine(); }

    // INT 10h with AX and BX.
    void Video(uint16_t ax, uint16_t bx = 0) {
        platform::Registers r;
        r.ax = ax;
        r.bx = bx;
        m->interrupt(0x10, r);
    }

    // The index must go out before the data, and it stays selected afterwards, so a later read of
    // 3CFh returns the same register.
    void Gc(uint8_t index, uint8_t value) {
        m->out(0x3CE, index);
        m->out(0x3CF, value);
    }
    // Index 2 of the sequencer is the map mask, where bit n lets CPU writes reach plane n. It does
    // not limit reads.
    void MapMask(uint8_t value) {
        m->out(0x3C4, 2);
        m->out(0x3C5, value);
    }
    void Preset(uint16_t offset, std::array<uint8_t, 4> bytes) {
        for (int p = 0; p < 4; ++p)
            card->planes.setPlane(p, offset, bytes[p]);
    }
    // Looks at the planes directly because a read through the window would reload the latches and
    // alter what the next write does.
    std::array<uint8_t, 4> Planes(uint16_t offset) const {
        std::array<uint8_t, 4> b{};
        for (int p = 0; p < 4; ++p)
            b[p] = card->planes.plane(p, offset);
        return b;
    }
    // Each read also loads the four latches from this offset, which is why some callers discard
    // the result.
    uint8_t Read(uint16_t offset) { return m->mem.read8(FarPtr{0xA000, offset}); }
    void Write(uint16_t offset, uint8_t v) { m->mem.write8(FarPtr{0xA000, offset}, v); }

    // Both pointers refer to the machine booted in SetUp and are valid only until TearDown shuts
    // it down.
    platform::Machine* m = nullptr;
    EgaCard* card = nullptr;
};

struct WriteCase {
    const char* name;
    // rotate is the whole data rotate register: bits 0-2 hold the count, and bits 3-4 the
    // function, so 08h is AND, 10h OR and 18h XOR.
    uint8_t mode, rotate, setReset, enableSetReset, bitMask, mapMask;
    uint16_t writeOffset; // latches are loaded from offset 0, which holds the latch bytes below
    uint8_t value;
    std::array<uint8_t, 4> expected;
};

// The four bytes differ, so a result taken from the wrong plane's latch shows up.
constexpr std::array<uint8_t, 4> kLatches{0x0F, 0x33, 0x55, 0xFF};
// No byte equals the latch of its plane, so a plane the map mask leaves out can be told from one
// that received its latch.
constexpr std::array<uint8_t, 4> kTarget{0x11, 0x22, 0x44, 0x88}; // offset 1 before the write

TEST_F(EgaCardTest, WriteModesCombineCpuDataLatchesAndMasks) {
    // A bit set in the bit mask comes from the computed data, a clear one from the latch. With
    // mask 0Fh, data A5h and latch 33h, plane 1 gets 05h | 30h = 35h. In mode 2 bit n of the value
    // fills plane n with FFh or 00h: colour 0Bh under mask 80h turns latch 0Fh of plane 0 into
    // 8Fh.
    const WriteCase cases[] = {
        {"mode 0 replace", 0x00, 0x00, 0, 0, 0xFF, 0x0F, 0, 0xA5, {0xA5, 0xA5, 0xA5, 0xA5}},
        {"map mask picks planes 0 and 2",
         0x00,
         0x00,
         0,
         0,
         0xFF,
         0x05,
         0,
         0xA5,
         {0xA5, 0x33, 0xA5, 0xFF}},
        {"bit mask keeps latch bits",
         0x00,
         0x00,
         0,
         0,
         0x0F,
         0x0F,
         0,
         0xA5,
         {0x05, 0x35, 0x55, 0xF5}},
        {"set/reset on all planes",
         0x00,
         0x00,
         0x09,
         0x0F,
         0x3C,
         0x0F,
         0,
         0x00,
         {0x3F, 0x03, 0x41, 0xFF}},
        {"set/reset on plane 1 only",
         0x00,
         0x00,
         0x02,
         0x02,
         0xFF,
         0x0F,
         0,
         0x81,
         {0x81, 0xFF, 0x81, 0x81}},
        {"rotate by 4", 0x00, 0x04, 0, 0, 0xFF, 0x0F, 0, 0x12, {0x21, 0x21, 0x21, 0x21}},
        {"AND with latches", 0x00, 0x08, 0, 0, 0xFF, 0x0F, 0, 0x3C, {0x0C, 0x30, 0x14, 0x3C}},
        {"OR with latches", 0x00, 0x10, 0, 0, 0xFF, 0x0F, 0, 0x3C, {0x3F, 0x3F, 0x7D, 0xFF}},
        {"XOR with latches", 0x00, 0x18, 0, 0, 0xFF, 0x0F, 0, 0x3C, {0x33, 0x0F, 0x69, 0xC3}},
        {"mode 1 copies the latches", 0x01, 0x00, 0, 0, 0x00, 0x0F, 1, 0x00, kLatches},
        {"mode 1 under the map mask",
         0x01,
         0x00,
         0,
         0,
         0xFF,
         0x03,
         1,
         0x00,
         {0x0F, 0x33, 0x44, 0x88}},
        {"mode 2 colour through the bit mask",
         0x02,
         0x00,
         0,
         0,
         0x80,
         0x0F,
         1,
         0x0B,
         {0x8F, 0xB3, 0x55, 0xFF}},
        {"mode 2 clears masked bits of colour 0",
         0x02,
         0x00,
         0,
         0,
         0x0F,
         0x0F,
         1,
         0x00,
         {0x00, 0x30, 0x50, 0xF0}},
        {"mode 2 XOR toggles the masked bit",
         0x02,
         0x18,
         0,
         0,
         0x01,
         0x0F,
         1,
         0x05,
         {0x0E, 0x33, 0x54, 0xFF}},
        {"mode 2 ignores the rotate count",
         0x02,
         0x03,
         0,
         0,
         0xFF,
         0x0F,
         1,
         0x01,
         {0xFF, 0x00, 0x00, 0x00}},
    };
    // All cases share one machine, so each sets every register that affects a write; otherwise it
    // would inherit the values of the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Preset(0, kLatches);
        Preset(1, kTarget);
        Gc(5, c.mode);
        Gc(3, c.rotate);
        Gc(0, c.setReset);
        Gc(1, c.enableSetReset);
        Gc(8, c.bitMask);
        MapMask(c.mapMask);
        (void)Read(0);
        Write(c.writeOffset, c.value);
        EXPECT_EQ(Planes(c.writeOffset), c.expected);

        // A block fill over two pages (as the BIOS clears the planes) leaves every byte as that
        // one write did, and nothing beside the block.
        const uint16_t first = 0x0FF0, last = 0x2010;
        // One byte on either side of the block is preset too, to catch a fill that starts early or
        // runs long. The block is 1021h bytes and crosses the 4 KB boundaries at 1000h and 2000h.
        for (uint32_t o = first - 1; o <= last + 1u; ++o)
            Preset(uint16_t(o), c.writeOffset == 0 ? kLatches : kTarget);
        // The single write may have changed offset 0, so its bytes are put back before the read
        // loads the latches again.
        Preset(0, kLatches);
        (void)Read(0);
        m->mem.fill(FarPtr{0xA000, first}.linear(), c.value, last - first + 1u);
        for (uint32_t o = first; o <= last; ++o)
            ASSERT_EQ(Planes(uint16_t(o)), c.expected) << "offset " << o;
        EXPECT_EQ(Planes(first - 1), c.writeOffset == 0 ? kLatches : kTarget);
        EXPECT_EQ(Planes(last + 1), c.writeOffset == 0 ? kLatches : kTarget);
    }
}

// The BIOS clears planes that hold nothing yet as well as planes written by the system: a byte
// written through the graphics controller is cleared by the next fill of 0 as any other.
TEST_F(EgaCardTest, AFillOfZeroClearsWhatTheSystemWroteSinceTheLastOne) {
    const uint32_t window = FarPtr{0xA000, 0}.linear();
    // A length of 10000h covers the whole 64 KB window, offsets 0 to FFFFh.
    m->mem.fill(window, 0, 0x10000);
    EXPECT_EQ(Planes(0x1234), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    MapMask(0x0F);
    Write(0x1234, 0xA5);
    EXPECT_EQ(Planes(0x1234), (std::array<uint8_t, 4>{0xA5, 0xA5, 0xA5, 0xA5}));
    MapMask(0x02);
    // The window was already filled with 0 once; a fill skipped on that ground would leave A5h in
    // plane 1.
    m->mem.fill(window, 0, 0x10000);
    EXPECT_EQ(Planes(0x1234), (std::array<uint8_t, 4>{0xA5, 0x00, 0xA5, 0xA5}))
        << "only the planes of the map mask";
    MapMask(0x0F);
    m->mem.fill(window, 0, 0x10000);
    EXPECT_EQ(Planes(0x1234), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

TEST_F(EgaCardTest, ReadModeZeroReturnsTheSelectedPlaneAndLoadsEveryLatch) {
    Preset(7, {0x01, 0x02, 0x04, 0x08});
    for (uint8_t plane = 0; plane < 4; ++plane) {
        Gc(4, plane);
        EXPECT_EQ(Read(7), uint8_t(1 << plane));
    }
    // The last read returned plane 3 only, yet all four latches must hold the bytes of offset 7,
    // whichever plane was selected.
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(card->planes.latch(p), uint8_t(1 << p));
}

TEST_F(EgaCardTest, ReadModeOneMarksPixelsOfTheCompareColour) {
    // Pixel colours left to right: 0, 5, 5, 15, 4, 1, 5, 0.
    Preset(3, {0x76, 0x10, 0x7A, 0x10});
    // Bit 3 of the mode register selects read mode 1, in which a result bit is 1 where the pixel
    // matches the compare colour in register 2.
    Gc(5, 0x08);
    Gc(2, 0x05);
    Gc(7, 0x0F);
    // Colour 5 stands at pixels 1, 2 and 6, counted from the left: 40h + 20h + 02h = 62h.
    EXPECT_EQ(Read(3), 0x62);
    Gc(7, 0x05); // planes 1 and 3 left out: colour 15 matches too
    EXPECT_EQ(Read(3), 0x72);
    // With no plane taking part in the comparison, every pixel matches.
    Gc(7, 0x00);
    EXPECT_EQ(Read(3), 0xFF);
}

TEST_F(EgaCardTest, GraphicsControllerAndMapMaskReadBack) {
    Gc(3, 0x18);
    m->out(0x3CE, 3);
    EXPECT_EQ(m->in(0x3CF), 0x18);
    MapMask(0x06);
    // MapMask left index 2 selected at 3C4h, so the data port reads back the map mask without a
    // new index.
    EXPECT_EQ(m->in(0x3C5), 0x06);
}

// Programs detect a colour CRT controller by writing a cursor register at 3D4h/3D5h and reading it
// back.
TEST_F(EgaCardTest, ColourCrtcAnswersTheProbe) {
    m->out(0x3D4, 0x0F);
    m->out(0x3D5, 0x5A);
    EXPECT_EQ(m->in(0x3D5), 0x5A);
}

TEST_F(EgaCardTest, ModeTenShowsThePlanesThroughThePalette) {
    EXPECT_FALSE(card->graphicsShown());
    Preset(0, {0xFF, 0xFF, 0xFF, 0xFF});
    // Bit 7 of AL asks the BIOS not to clear display memory.
    Video(0x0090); // mode 10h, memory kept
    EXPECT_EQ(Planes(0), (std::array<uint8_t, 4>{0xFF, 0xFF, 0xFF, 0xFF})) << "memory kept";
    Video(0x0010);
    EXPECT_EQ(Planes(0), (std::array<uint8_t, 4>{})) << "memory cleared";
    // Linear address 449h is the BIOS data area's current video mode.
    EXPECT_EQ(m->mem.read8(0x449), 0x10);
    ASSERT_TRUE(card->graphicsShown());
    auto* registry = m->get<platform::DisplayRegistry>();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->shownGraphics(), card);

    // Row 349, pixel 0 colour 6 (brown 14h); row 0 pixel 639 colour 12 (3Ch).
    card->planes.setPlane(1, 80 * 349, 0x80);
    // A row takes 80 bytes and bit 7 is its leftmost pixel, so 80 * 349 with 80h is the bottom
    // left pixel. Planes 1 and 2 together give 2 + 4 = colour 6.
    card->planes.setPlane(2, 80 * 349, 0x80);
    card->planes.setPlane(2, 79, 0x01);
    card->planes.setPlane(3, 79, 0x01);
    platform::ScreenPicture pic = card->picture();
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 350);
    EXPECT_EQ(pic.pixels[349 * 640], 0xAA5500u);
    EXPECT_EQ(pic.pixels[639], 0xFF5555u);
    EXPECT_EQ(pic.pixels[1], 0x000000u);

    platform::Registers r;
    r.ax = 0x0003;
    m->interrupt(0x10, r);
    EXPECT_FALSE(card->graphicsShown()) << "a text mode hides the graphics";
    EXPECT_EQ(card->picture().width, 0);
}

TEST_F(EgaCardTest, ModeSixShowsTheCgaPageAtB800) {
    Video(0x0006);
    m->mem.write8(FarPtr{0xB800, 0}, 0x80);      // row 0, pixel 0
    // Mode 6 keeps even rows in the first 2000h bytes and odd rows from 2000h on, so this byte
    // belongs to row 1.
    m->mem.write8(FarPtr{0xB800, 0x2000}, 0x01); // row 1, pixel 7
    ASSERT_TRUE(card->graphicsShown()) << "the graphics controller maps B800h in graphics";
    platform::ScreenPicture pic = card->picture();
    ASSERT_EQ(pic.width, 640);
    ASSERT_EQ(pic.height, 200);
    EXPECT_EQ(pic.pixels[0], 0xFFFFFFu);
    EXPECT_EQ(pic.pixels[640 + 7], 0xFFFFFFu);
    EXPECT_EQ(pic.pixels[1], 0x000000u);
    Video(0x0003);
    EXPECT_FALSE(card->graphicsShown()) << "text at B800h";
}

// Bits 0-2 add AAh to blue, green and red, bits 3-5 add 55h in the same order. 14h has bits 2 and
// 4 set: red AAh, green 55h, which is brown AA5500h.
TEST_F(EgaCardTest, SixBitColoursToRgb) {
    const std::pair<uint8_t, uint32_t> cases[] = {
        {0x00, 0x000000}, {0x01, 0x0000AA}, {0x02, 0x00AA00}, {0x04, 0xAA0000}, {0x07, 0xAAAAAA},
        {0x08, 0x000055}, {0x14, 0xAA5500}, {0x38, 0x555555}, {0x3C, 0xFF5555}, {0x3F, 0xFFFFFF},
    };
    for (auto [colour, rgb] : cases)
        EXPECT_EQ(platform::egaColourToRgb(colour), rgb) << int(colour);
}

TEST_F(EgaCardTest, PaletteCallsSetOneRegisterTheBorderOrAllFromMemory) {
    platform::Registers r;
    Video(0x1000, 0x2A03); // register 3 := 2Ah
    EXPECT_EQ(card->attributes.palette[3], 0x2A);
    // BL is the register and BH the value. Passed on unchecked, this call would put 1 into
    // horizontal panning.
    Video(0x1000, 0x0113); // register 13h is no palette register: nothing changes
    EXPECT_EQ(card->attributes.horizontalPanning, 0);
    Video(0x1001, 0x0700);
    EXPECT_EQ(card->attributes.overscan, 0x07);

    const FarPtr table{0x3000, 0x0010};
    // The table for AX=1002h has 17 bytes: 16 palette registers, then the border, here 3Fh - 16 =
    // 2Fh.
    for (uint8_t i = 0; i < 17; ++i)
        m->mem.write8(table + i, uint8_t(0x3F - i));
    r.ax = 0x1002;
    r.es = table.seg;
    r.dx = table.off;
    m->interrupt(0x10, r);
    for (uint8_t i = 0; i < 16; ++i)
        EXPECT_EQ(card->attributes.palette[i], uint8_t(0x3F - i)) << int(i);
    EXPECT_EQ(card->attributes.overscan, 0x2F);

    Video(0x0010);
    // The table had left 39h in register 6, so 14h can only come from the mode set.
    EXPECT_EQ(card->attributes.palette[6], 0x14) << "a mode set loads the standard palette";
    EXPECT_EQ(card->attributes.overscan, 0);
}

TEST_F(EgaCardTest, AttributeControllerTakesAddressThenDataUntilInputStatusIsRead) {
    // Reading input status 1 puts the flip-flop in its address state, whatever happened before.
    m->in(0x3DA);
    m->out(0x3C0, 0x05); // address
    m->out(0x3C0, 0x2A); // data
    // Address 11h is the overscan register, so the 3Fh that follows sets the border colour.
    m->out(0x3C0, 0x11); // address again
    m->out(0x3C0, 0x3F);
    EXPECT_EQ(card->attributes.palette[5], 0x2A);
    EXPECT_EQ(card->attributes.overscan, 0x3F);
    m->out(0x3C0, 0x06); // an address left waiting for its data ...
    m->in(0x3DA);        // ... is forgotten: the next write is an address
    // Without the reset, 07h would be taken as data for register 6 and 15h as an address, and both
    // checks below would fail.
    m->out(0x3C0, 0x07);
    m->out(0x3C0, 0x15);
    EXPECT_EQ(card->attributes.palette[6], 0x14) << "register 6 untouched";
    EXPECT_EQ(card->attributes.palette[7], 0x15);
    // Input status 1 shows the vertical retrace come and go.
    const uint8_t a = m->in(0x3DA), b = m->in(0x3DA);
    // Bit 3 is the vertical retrace. It must differ between two successive reads, or a program
    // polling for the change would wait forever.
    EXPECT_NE(a & 0x08, b & 0x08);
}

// Boots its own CGA machine and shuts it down itself, because the fixture requires a card to be
// present.
TEST(EgaCardAbsent, CallsWithoutACardDoNothing) {
    platform::MachineConfig c;
    c.adapter = platform::Adapter::Cga;
    platform::Machine& m = platform::bootMachine(c);
    EXPECT_EQ(platform::egaCard(m), nullptr);
    platform::Registers r;
    r.ax = 0x0010;
    m.interrupt(0x10, r);
    EXPECT_NE(m.mem.read8(0x449), 0x10) << "no mode 10h without the card";
    platform::shutdownMachine();
}

} // namespace

#include "platform/bios/video_bios.h"
#include "platform/core/machine.h"
#include "platform/core/output_file.h"
#include "platform/dos/console.h"
#include "platform/host/host_machine.h"
#include "platform/host/screen_png.h"
#include "platform/host/screen_snapshot.h"
#include "platform/host/terminal.h"
#include "platform/video/cga_card.h"
#include "platform/video/display.h"
#include "platform/video/hercules_card.h"
#include "support/golden.h"
#include "support/png_pixels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

using platform::Adapter;
using platform::FarPtr;
using platform::Registers;

namespace {

// A host whose answers come as lines and which keeps the notes it is shown.
class NoteHost final : public platform::ConsoleHost {
  public:
    bool lineMode() const override { return true; }
    std::optional<std::string> readLine() override { return std::string(); }
    void note(const std::string& text) override { notes.push_back(text); }
    bool showsNotes() const override { return shows; }
    std::vector<std::string> notes;
    bool shows = true;
};

class DisplayTest : public ::testing::Test {
  protected:
    platform::Machine& Boot(Adapter a, bool rawPictures = true) {
        platform::MachineConfig c;
        c.adapter = a;
        c.outputDir = dir_.string();
        platform::HostOptions options;
        options.rawPictures = rawPictures;
        auto& m = platform::bootHostMachine(c, options);
        platform::setConsoleHost(m, &host);
        return m;
    }
    void SetUp() override {
        char tmpl[] = "/tmp/display_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        platform::shutdownMachine();
        std::filesystem::remove_all(dir_);
    }
    static platform::Machine& M() { return platform::machine(); }
    static uint8_t Read(uint16_t seg, uint16_t off) { return M().mem.read8(FarPtr{seg, off}); }
    static void Write(uint16_t seg, uint16_t off, uint8_t v) {
        M().mem.write8(FarPtr{seg, off}, v);
    }
    static uint8_t CrtcReadBack(uint16_t indexPort, uint8_t reg, uint8_t value) {
        M().out(indexPort, reg);
        M().out(uint16_t(indexPort + 1), value);
        return M().in(uint16_t(indexPort + 1));
    }
    static Registers Int(uint8_t n, uint16_t ax, uint16_t dx = 0) {
        Registers r;
        r.ax = ax;
        r.dx = dx;
        M().interrupt(n, r);
        return r;
    }
    static platform::GraphicsAdapter* Shown() {
        return M().get<platform::DisplayRegistry>()->shownGraphics();
    }
    std::filesystem::path dir_;
    NoteHost host;
};

// What the adapter probes find on each machine: a CRT controller whose cursor register reads
// back, monochrome memory that repeats every 4 KB or not, and no writable memory at C600:03DB.
TEST_F(DisplayTest, ProbesOnEachMachine) {
    struct Case {
        Adapter adapter;
        bool monoCrtc, colourCrtc, monoWraps;
    } cases[] = {
        {Adapter::Hercules, true, false, false}, {Adapter::Cga, false, true, false},
        {Adapter::Ega, false, true, false},      {Adapter::CgaMono, true, true, true},
        {Adapter::EgaMono, true, true, true},
    };
    for (const Case& c : cases) {
        Boot(c.adapter);
        EXPECT_EQ(CrtcReadBack(0x3B4, 0x0F, 0x5A) == 0x5A, c.monoCrtc) << int(c.adapter);
        EXPECT_EQ(CrtcReadBack(0x3D4, 0x0F, 0x5A) == 0x5A, c.colourCrtc) << int(c.adapter);
        if (c.monoCrtc) {
            Write(0xB000, 0x1000, 0x00);
            Write(0xB000, 0x0000, 0xCD);
            EXPECT_EQ(Read(0xB000, 0x1000) == 0xCD, c.monoWraps) << int(c.adapter);
        }
        Write(0xC600, 0x03DB, 0x5A);
        EXPECT_NE(Read(0xC600, 0x03DB), 0x5A) << int(c.adapter);
    }
}

TEST_F(DisplayTest, CrtcRegistersReadBackOnlyWhereA6845Does) {
    Boot(Adapter::Hercules);
    EXPECT_EQ(CrtcReadBack(0x3B4, 14, 0x12), 0x12);
    EXPECT_EQ(CrtcReadBack(0x3B4, 15, 0x34), 0x34);
    EXPECT_EQ(CrtcReadBack(0x3B4, 1, 0x2D), 0x00) << "a timing register is write-only";
    EXPECT_EQ(M().get<platform::HerculesCard>()->crtc().reg(1), 0x2D);
}

// Every wait for an edge of the retrace ends: the status bit changes from one read to the next.
TEST_F(DisplayTest, RetraceBitsChange) {
    struct Case {
        Adapter adapter;
        uint16_t port;
        uint8_t bit;
    } cases[] = {{Adapter::Hercules, 0x3BA, 0x80},
                 {Adapter::Cga, 0x3DA, 0x08},
                 {Adapter::CgaMono, 0x3BA, 0x01}};
    for (const Case& c : cases) {
        Boot(c.adapter);
        uint8_t first = M().in(c.port) & c.bit;
        EXPECT_NE(M().in(c.port) & c.bit, first) << c.port;
        EXPECT_EQ(M().in(c.port) & c.bit, first) << c.port;
    }
}

TEST_F(DisplayTest, HerculesConfigurationMapsPageOne) {
    Boot(Adapter::Hercules);
    Write(0xB800, 0x0010, 0x77);
    EXPECT_NE(Read(0xB800, 0x0010), 0x77) << "page 1 is not mapped after reset";
    M().out(0x3BF, 0x03);
    Write(0xB800, 0x7FFE, 0x77);
    EXPECT_EQ(Read(0xB800, 0x7FFE), 0x77);
    EXPECT_NE(Read(0xB800, 0x3FFE), 0x77) << "64 KiB, no mirror";
    EXPECT_EQ(Shown(), nullptr);
    M().out(0x3B8, 0x8A); // graphics, video on, page 1
    ASSERT_NE(Shown(), nullptr);
    EXPECT_EQ(Shown()->picture().width, 720);
    EXPECT_EQ(Shown()->picture().height, 348);
    M().out(0x3BF, 0x00);
    EXPECT_EQ(Shown(), nullptr) << "graphics needs the configuration switch";
}

TEST_F(DisplayTest, CgaMemoryRepeatsAtBC00) {
    Boot(Adapter::Cga);
    Write(0xB800, 0x0123, 0x42);
    EXPECT_EQ(Read(0xBC00, 0x0123), 0x42);
}

// BIOS mode 6 on the CGA programs the card and clears its memory unless AL bit 7 says not to;
// on the EGA it is the CGA-compatible picture of B800h; text modes turn graphics off.
TEST_F(DisplayTest, BiosMode6) {
    for (Adapter a : {Adapter::Cga, Adapter::Ega}) {
        Boot(a);
        auto& video = *M().get<platform::VideoBios>();
        Write(0xB800, 0x0000, 0x81);
        Int(0x10, 0x0086);
        EXPECT_EQ(video.mode(), 6);
        EXPECT_EQ(Read(0xB800, 0x0000), 0x81) << "kept with bit 7";
        Int(0x10, 0x0006);
        EXPECT_EQ(Read(0xB800, 0x0000), 0x00);
        EXPECT_FALSE(video.textPageVisible());
        ASSERT_NE(Shown(), nullptr) << int(a);
        Write(0xB800, 0x0000, 0x80);
        platform::ScreenPicture p = Shown()->picture();
        ASSERT_EQ(p.width, 640);
        ASSERT_EQ(p.height, 200);
        EXPECT_EQ(p.pixels[0], 0xFFFFFFu);
        EXPECT_EQ(p.pixels[1], 0x000000u);
        if (a == Adapter::Cga) {
            EXPECT_EQ(M().get<platform::CgaCard>()->modeControl(), 0x1E);
        }
        Int(0x10, 0x0003);
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_TRUE(video.textPageVisible());
    }
}

TEST_F(DisplayTest, TextPageHiddenWhileTheDriverShowsGraphics) {
    Boot(Adapter::Hercules);
    auto& video = *M().get<platform::VideoBios>();
    EXPECT_TRUE(video.textPageVisible());
    M().out(0x3BF, 0x01);
    M().out(0x3B8, 0x0A);
    EXPECT_TRUE(video.textModeShown()) << "the BIOS still has mode 7";
    EXPECT_FALSE(video.textPageVisible());
}

// What a display shows is frozen at once and its picture made later (the snapshots' pictures are
// made on another thread while the system goes on): the picture of the moment it was frozen,
// whatever is written after, on every kind of graphics page.
TEST_F(DisplayTest, AFrozenScreenIsThePictureOfItsMoment) {
    struct Case {
        const char* name;
        Adapter adapter;
        void (*show)();
        uint16_t segment;
    } cases[] = {
        {"cga", Adapter::Cga, [] { Int(0x10, 0x0006); }, 0xB800},
        {"ega mode 6", Adapter::Ega, [] { Int(0x10, 0x0006); }, 0xB800},
        {"ega mode 10h", Adapter::Ega, [] { Int(0x10, 0x0010); }, 0xA000},
        {"hercules", Adapter::Hercules,
         [] {
             M().out(0x3BF, 0x01);
             M().out(0x3B8, 0x0A);
         },
         0xB000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boot(c.adapter);
        c.show();
        ASSERT_NE(Shown(), nullptr);
        Write(c.segment, 0, 0x80);
        const platform::ScreenPicture before = Shown()->picture();
        ASSERT_NE(before.pixels[0] & 0xFFFFFF, 0u);
        const platform::FrozenScreen frozen = Shown()->freeze();
        Write(c.segment, 0, 0x01);
        platform::ScreenPicture later;
        frozen(later);
        EXPECT_EQ(later.width, before.width);
        EXPECT_EQ(later.height, before.height);
        EXPECT_EQ(later.pixels, before.pixels);
        EXPECT_NE(Shown()->picture().pixels, before.pixels) << "the display itself goes on";
    }
}

// A key wait with graphics on the display saves the picture, one file per wait, and notes it.
TEST_F(DisplayTest, SnapshotAtAKeyWait) {
    Boot(Adapter::Cga);
    Int(0x21, 0x0600, 0x00FF); // text shown: nothing saved
    EXPECT_FALSE(std::filesystem::exists(dir_ / "screen-1.png"));
    Int(0x10, 0x0006);
    for (uint16_t off = 0; off < 80 * 100; off = uint16_t(off + 81))
        Write(0xB800, off, 0xF0);
    EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
    ASSERT_TRUE(std::filesystem::exists(dir_ / "screen-1.png"));
    EXPECT_TRUE(
        testsupport::MatchesGoldenPicture("tests/platform/video/golden/snapshot.png",
                                          testsupport::ReadFile((dir_ / "screen-1.png").string())));
    EXPECT_EQ(platform::screenSnapshots(M())->saved(), 1);
    Int(0x16, 0x0000); // the BIOS key wait
    EXPECT_TRUE(std::filesystem::exists(dir_ / "screen-2.png"));
    ASSERT_EQ(host.notes.size(), 4u);
    auto noteFor = [this](const char* name) {
        return "[graphics screen saved as " + (dir_ / name).string() + " \u2014 press a key]";
    };
    EXPECT_EQ(host.notes[0], noteFor("screen-1.png")) << "the file named with its folder";
    EXPECT_EQ(host.notes[1], "") << "taken away when the key came";
    EXPECT_EQ(host.notes[2], noteFor("screen-2.png"));
}

// Where notes reach nobody the pictures are written in the background: each under its number, in
// the records in the order they were taken (before a file opened later but closed sooner), the
// pixels those of the screen when it was taken; one that cannot be written gives its number to
// the next.
TEST_F(DisplayTest, SnapshotsWrittenInTheBackground) {
    host.shows = false;
    Boot(Adapter::Cga);
    platform::clearOutputRecords();
    Int(0x10, 0x0006);
    const uint8_t firstBytes[] = {0xF0, 0x0F};
    for (uint8_t b : firstBytes) {
        for (uint16_t off = 0; off < 80 * 100; off = uint16_t(off + 81))
            Write(0xB800, off, b);
        EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
    }
    platform::OutputFile later((dir_ / "later.hgl").string());
    later.close();
    EXPECT_TRUE(host.notes.empty());
    EXPECT_EQ(platform::screenSnapshots(M())->saved(), 2);
    const auto& records = platform::outputRecords();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].path, (dir_ / "screen-1.png").string());
    EXPECT_EQ(records[1].path, (dir_ / "screen-2.png").string());
    EXPECT_EQ(records[2].path, (dir_ / "later.hgl").string());
    for (int n = 0; n < 2; ++n) {
        const testsupport::Pixels png = testsupport::DecodePng(
            testsupport::ReadFile((dir_ / ("screen-" + std::to_string(n + 1) + ".png")).string()));
        ASSERT_EQ(png.width, 640);
        // The first dot of the pattern: lit by 0xF0 in its first four pixels, by 0x0F after.
        const bool litFirst = (png.at(0, 0) & 0xFFFFFF) != 0,
                   litFifth = (png.at(4, 0) & 0xFFFFFF) != 0;
        EXPECT_EQ(litFirst, n == 0) << "screen " << n + 1;
        EXPECT_EQ(litFifth, n == 1) << "screen " << n + 1;
    }
    // The folder gone: the third picture is lost, and the one after takes its number.
    std::filesystem::remove_all(dir_);
    EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
    EXPECT_EQ(platform::screenSnapshots(M())->saved(), 2);
    std::filesystem::create_directories(dir_);
    EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
    EXPECT_EQ(platform::screenSnapshots(M())->saved(), 3);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "screen-3.png"));
}

// More pictures than are written at once in the background: each file has the screen of its own
// wait, under its own number, however the writers' storage is passed on.
TEST_F(DisplayTest, ManySnapshotsInTheBackgroundKeepTheirPixels) {
    host.shows = false;
    Boot(Adapter::Cga);
    Int(0x10, 0x0006);
    constexpr int kPictures = 8;
    for (int n = 0; n < kPictures; ++n) {
        Write(0xB800, 0x0000, uint8_t(0x80 >> n)); // pixel n lit, the others of the row dark
        EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
    }
    EXPECT_EQ(platform::screenSnapshots(M())->saved(), kPictures);
    for (int n = 0; n < kPictures; ++n) {
        SCOPED_TRACE(n + 1);
        const testsupport::Pixels png = testsupport::DecodePng(
            testsupport::ReadFile((dir_ / ("screen-" + std::to_string(n + 1) + ".png")).string()));
        ASSERT_EQ(png.width, 640);
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ((png.at(x, 0) & 0xFFFFFF) != 0, x == n) << "pixel " << x;
    }
}

// The saved picture has the monitor's 4:3 shape unless raw pictures are asked for; a display
// whose video is off is saved (and noted) as the black picture its monitor shows.
TEST_F(DisplayTest, SavedPictureShapes) {
    struct Case {
        Adapter adapter;
        bool raw;
        bool videoOff;
        int width, height;
        int dotRows; // rows of the picture the top left dot covers
    } cases[] = {
        {Adapter::Cga, false, false, 640, 480, 2},
        {Adapter::Cga, true, false, 640, 200, 1},
        {Adapter::Hercules, false, false, 720, 540, 2},
        {Adapter::Hercules, true, false, 720, 348, 1},
        {Adapter::Ega, false, false, 640, 480, 2},
        {Adapter::Cga, false, true, 640, 480, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.adapter) << " raw " << c.raw << " off " << c.videoOff);
        Boot(c.adapter, c.raw);
        std::filesystem::remove(dir_ / "screen-1.png");
        if (c.adapter == Adapter::Hercules) {
            M().out(0x3BF, 0x01);
            M().out(0x3B8, 0x0A);
            Write(0xB000, 0x0000, 0x80); // the top left pixel
        } else {
            Int(0x10, 0x0006);
            Write(0xB800, 0x0000, 0x80);
        }
        if (c.videoOff) {
            M().out(0x3D8, 0x16); // graphics, video off: the monitor goes black
            EXPECT_FALSE(M().get<platform::VideoBios>()->textPageVisible());
        }
        host.notes.clear();
        Int(0x21, 0x0600, 0x00FF);
        ASSERT_EQ(host.notes.size(), 2u);
        EXPECT_EQ(host.notes[0], "[graphics screen saved as " + (dir_ / "screen-1.png").string() +
                                     " \u2014 press a key]");
        const testsupport::Pixels png =
            testsupport::DecodePng(testsupport::ReadFile((dir_ / "screen-1.png").string()));
        EXPECT_EQ(png.width, c.width);
        ASSERT_EQ(png.height, c.height);
        const uint32_t lit = c.adapter == Adapter::Hercules ? 0x33FF66u : 0xFFFFFFu;
        EXPECT_EQ(png.at(0, 0), c.videoOff ? 0u : lit);
        EXPECT_EQ(png.at(1, 0), 0u);
        EXPECT_EQ(png.at(0, c.height / 2), 0u);
        // The dot stays one column wide and as many rows high as its share of the tube.
        int rows = 0;
        while (rows < c.height && png.at(0, rows) == lit)
            ++rows;
        EXPECT_EQ(rows, c.videoOff ? 0 : c.dotRows);
    }
}

// Each wait saves the screen as it is then, though the pictures are taken into storage used for
// the ones before: a dot moved between the waits is only where it was at each.
TEST_F(DisplayTest, EachSnapshotShowsItsOwnWait) {
    struct Case {
        Adapter adapter;
        uint16_t videoMode; // 0: the Hercules page by its ports
        uint16_t segment;
        uint32_t lit;
    } cases[] = {
        {Adapter::Cga, 0x0006, 0xB800, 0xFFFFFF},
        {Adapter::Hercules, 0, 0xB000, 0x33FF66},
        {Adapter::Ega, 0x0010, 0xA000, 0xFFFFFF},
    };
    constexpr int kWaits = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.adapter));
        Boot(c.adapter);
        if (c.videoMode) {
            Int(0x10, c.videoMode);
        } else {
            M().out(0x3BF, 0x01);
            M().out(0x3B8, 0x0A);
        }
        // At wait n the dot is the first pixel of byte n of the top row, the others dark.
        for (int wait = 0; wait < kWaits; ++wait) {
            for (int byte = 0; byte < kWaits; ++byte)
                Write(c.segment, uint16_t(byte), byte == wait ? 0x80 : 0x00);
            Int(0x21, 0x0600, 0x00FF);
        }
        for (int wait = 0; wait < kWaits; ++wait) {
            const std::string name = "screen-" + std::to_string(wait + 1) + ".png";
            const testsupport::Pixels png =
                testsupport::DecodePng(testsupport::ReadFile((dir_ / name).string()));
            ASSERT_GT(png.width, 8 * kWaits) << name;
            for (int byte = 0; byte < kWaits; ++byte)
                EXPECT_EQ(png.at(8 * byte, 0), byte == wait ? c.lit : 0u) << name << " " << byte;
        }
    }
}

// At a terminal the note stands on the last line while the key is awaited; the text page is drawn
// again when text comes back.
TEST_F(DisplayTest, TerminalNoteWhileTheGraphicsScreenWaits) {
    Boot(Adapter::Cga);
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    auto drain = [master] {
        std::string got;
        char buf[4096];
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, 50) > 0) {
            ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, std::size_t(n));
        }
        return got;
    };
    {
        platform::TerminalHost term(M(), slave, slave);
        ASSERT_TRUE(term.mirroring());
        term.refresh();
        drain();
        Int(0x10, 0x0006);
        Int(0x21, 0x0600, 0x00FF); // no key yet: the wait begins
        std::string shown = drain();
        EXPECT_NE(shown.find("\x1b[25;1H"), std::string::npos) << shown;
        // No picture in the terminal here: the file is a link to its full path.
        const std::string path = (dir_ / "screen-1.png").string();
        EXPECT_NE(shown.find("[graphics screen saved as \x1b]8;;file://"), std::string::npos)
            << shown;
        EXPECT_NE(shown.find(path + "\x1b\\" + path + "\x1b]8;;\x1b\\ \u2014 press a key]"),
                  std::string::npos)
            << shown;
        M().get<platform::KeyboardBios>()->push(platform::kEnterKey);
        EXPECT_EQ(Int(0x21, 0x0600, 0x00FF).al(), 0x0D);
        Int(0x10, 0x0003);
        Write(0xB800, 0, 'T');
        term.refresh();
        shown = drain();
        EXPECT_NE(shown.find("T"), std::string::npos) << "the text page is drawn again";
        term.finish();
    }
    drain();
    close(slave);
    close(master);
}

} // namespace

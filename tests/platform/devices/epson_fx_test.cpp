#include "platform/bios/rom_font.h"
#include "platform/devices/epson_fx.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <set>
#include <string>
#include <vector>

namespace {

using platform::EpsonFx;
using platform::PrintedDot;
using platform::PrintedSheet;

struct Sheets : platform::SheetSink {
    std::vector<PrintedSheet> out;
    int finished = 0;
    void sheet(const PrintedSheet& s) override { out.push_back(s); }
    void finish() override { ++finished; }
};

std::set<PrintedDot> DotSet(const std::vector<PrintedDot>& dots) {
    return {dots.begin(), dots.end()};
}

void Feed(EpsonFx& p, const std::string& bytes) {
    for (char c : bytes)
        p.receive(uint8_t(c));
}

std::string Image(char letter, const std::string& columns) {
    return std::string("\x1b") + letter + char(columns.size() % 256) + char(columns.size() / 256) +
           columns;
}

// Bit images: each density puts its columns at its own pitch (in 1/720 inch), bit 7 on the top
// pin and bit 0 on the eighth, 1/72 inch (3/216) apart.
TEST(EpsonFxTest, BitImageColumnsAtEachDensity) {
    struct Case {
        std::string command; // the command before its count
        int pitch;
    };
    const Case cases[] = {
        {"\x1bK", 12},
        {"\x1bL", 6},
        {"\x1bY", 6},
        {"\x1bZ", 3},
        {std::string("\x1b*\x00", 3), 12},
        {"\x1b*\x01", 6},
        {"\x1b*\x02", 6},
        {"\x1b*\x03", 3},
        {"\x1b*\x04", 9},
        {"\x1b*\x05", 10},
        {"\x1b*\x06", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.command));
        Sheets sink;
        EpsonFx p(platform::romFont8x8(), &sink);
        // Two lines down first, so that the rows are counted from the head, not from the sheet.
        Feed(p, "\n\n" + c.command + std::string("\x02\x00", 2) + "\x80\x01" + "\x0c");
        ASSERT_EQ(sink.out.size(), 1u);
        EXPECT_EQ(DotSet(sink.out[0].dots), (std::set<PrintedDot>{{0, 72}, {c.pitch, 72 + 7 * 3}}));
        EXPECT_TRUE(p.unrecognised().empty());
    }
}

// Line spacings and feeds move the paper by their amount in 1/216 inch; CR takes the head back to
// the start of the line, LF and ESC J leave it where it is.
TEST(EpsonFxTest, HeadAfterSpacingsAndFeeds) {
    struct Case {
        const char* name;
        std::string bytes;
        int x, y, spacing;
    };
    const Case cases[] = {
        {"LF at power on: 1/6 inch", "\n", 0, 36, 36},
        {"ESC 0: 1/8 inch",
         "\x1b"
         "0\n",
         0, 27, 27},
        {"ESC 1: 7/72 inch",
         "\x1b"
         "1\n\n",
         0, 42, 21},
        {"ESC 2 after ESC 0",
         "\x1b"
         "0\x1b"
         "2\n",
         0, 36, 36},
        {"ESC 3 n: n/216",
         "\x1b"
         "3\x05\n\n",
         0, 10, 5},
        {"ESC A n: n/72",
         "\x1b"
         "A\x08\n",
         0, 24, 24},
        {"ESC J n feeds once, spacing kept", "\x1bJ\x07\n", 0, 43, 36},
        {"LF keeps the head across", "AB\n", 144, 36, 36},
        {"CR returns it", "AB\r", 0, 0, 36},
        {"ESC @ resets the spacing and the head",
         "\x1b"
         "A\x08"
         "AB\x1b@\n",
         0, 36, 36},
        {"an image moves the head", Image('L', std::string(3, '\0')), 18, 0, 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EpsonFx p(platform::romFont8x8());
        Feed(p, c.bytes);
        EXPECT_EQ(p.headX(), c.x);
        EXPECT_EQ(p.headY(), c.y);
        EXPECT_EQ(p.lineSpacing(), c.spacing);
        EXPECT_TRUE(p.unrecognised().empty());
    }
}

// A character is the ROM shape in a cell of 1/10 inch: eight columns 1/120 inch apart, centred,
// its top row on the top pin.
TEST(EpsonFxTest, CharactersInTheRomShapes) {
    Sheets sink;
    EpsonFx p(platform::romFont8x8(), &sink);
    Feed(p, " A\f");
    ASSERT_EQ(sink.out.size(), 1u);
    std::set<PrintedDot> expected;
    const auto& glyph = platform::romFont8x8()['A'];
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (glyph[row] & (0x80 >> col)) expected.insert({72 + 12 + 6 * col, 3 * row});
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(DotSet(sink.out[0].dots), expected);
}

// The print line is 8 inches: image columns past it are cut, a character that does not fit
// starts the next line.
TEST(EpsonFxTest, EightInchLine) {
    Sheets sink;
    EpsonFx p(platform::romFont8x8(), &sink);
    // 961 columns at 120 dots per inch: the last one falls just past the line.
    Feed(p, Image('L', std::string(961, '\x80')) + "\r");
    for (int i = 0; i < 80; ++i)
        p.receive('-');
    Feed(p, "X\f");
    ASSERT_EQ(sink.out.size(), 1u);
    int imageDots = 0, maxX = 0, xRow = -1;
    for (const PrintedDot& d : sink.out[0].dots) {
        maxX = std::max(maxX, d.x);
        if (d.y == 0 && d.x % 6 == 0 && d.x < EpsonFx::kLineLength) ++imageDots;
        if (d.x < 72 && d.y >= 36) xRow = 36; // the X on the next line, at its start
    }
    EXPECT_LT(maxX, EpsonFx::kLineLength);
    EXPECT_EQ(imageDots, 960);
    EXPECT_EQ(xRow, 36);
}

// Sheets are 11 inches: a form feed sends the sheet out (a blank one too), the paper running past
// the end does the same and carries the rest of the feed onto the next sheet; dots of a band that
// reaches past the end land on the next sheet; the end of the stream sends the sheet in the
// printer out only when something is on it or it has moved. headY is the head on its sheet before
// the end of the stream.
TEST(EpsonFxTest, FanfoldSheets) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::size_t> dotsPerSheet;
        int headY;
    };
    const std::string lines66(66, '\n'); // 66 lines of 1/6 inch: one sheet
    const Case cases[] = {
        {"nothing printed", "", {}, 0},
        {"a form feed at the top of a sheet", "\f", {0}, 0},
        {"a dot, then a form feed", Image('K', "\x80") + "\f", {1}, 0},
        {"a dot and the end of the stream", Image('K', "\x80"), {1}, 0},
        {"line feeds only", "\n\n", {0}, 72},
        {"66 lines fill a sheet", Image('K', "\x80") + lines66, {1}, 0},
        {"67 lines reach 1/6 inch into the next", Image('K', "\x80") + lines66 + "\n", {1, 0}, 36},
        {"a band across the perforation",
         "\x1b"
         "3\xff" +
             std::string(9, '\n') + "\x1bJ\x45" + Image('K', "\xff") + "\f",
         {4, 4},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheets sink;
        EpsonFx p(platform::romFont8x8(), &sink);
        Feed(p, c.bytes);
        EXPECT_EQ(p.headY(), c.headY);
        p.finish();
        std::vector<std::size_t> counts;
        for (const PrintedSheet& s : sink.out) {
            EXPECT_EQ(s.number, int(counts.size()) + 1);
            counts.push_back(s.dots.size());
            for (const PrintedDot& d : s.dots)
                EXPECT_TRUE(d.y >= 0 && d.y < EpsonFx::kSheetLength) << d.y;
        }
        EXPECT_EQ(counts, c.dotsPerSheet);
        EXPECT_EQ(sink.finished, 1);
    }
}

// While a sheet is printed, the sink is shown its dots as the paper moves: each time the dots so
// far (those on the sheet the first of the dots it gets, in order; any past its end carried to the
// next sheet), and a head line that no dot still to come on the sheet lies above.
TEST(EpsonFxTest, PrintingShowsTheDotsSoFarAndTheHeadAboveWhatIsToCome) {
    struct Watch : platform::SheetSink {
        struct Look {
            std::vector<PrintedDot> onSheet; // the dots shown that are on this sheet
            int headY;
        };
        std::vector<Look> looks;
        int sheets = 0, checked = 0;
        void printing(const std::vector<PrintedDot>& dots, int headY) override {
            Look look{{}, headY};
            for (const PrintedDot& d : dots)
                if (d.y < EpsonFx::kSheetLength) look.onSheet.push_back(d);
            looks.push_back(std::move(look));
        }
        void sheet(const PrintedSheet& s) override {
            ++sheets;
            for (const Look& look : looks) {
                ASSERT_LE(look.onSheet.size(), s.dots.size());
                EXPECT_TRUE(std::equal(look.onSheet.begin(), look.onSheet.end(), s.dots.begin()))
                    << "sheet " << s.number << " head " << look.headY;
                for (std::size_t i = look.onSheet.size(); i < s.dots.size(); ++i)
                    EXPECT_GE(s.dots[i].y, look.headY) << "sheet " << s.number << " dot " << i;
                ++checked;
            }
            looks.clear();
        }
    };
    std::string job = "\x1b"
                      "3\x18"; // 24/216 inch a line, as the screen dumps print
    for (int line = 0; line < 80; ++line)
        job += Image(line % 2 ? 'L' : 'K', std::string(60 + line, char(0x81 + line))) + "\r\n";
    job += "A line of text\r\n\x1bJ\x7f" + std::string("\x1b*\x06\x03\x00\xff\x01\x80", 8);
    job += "\x1b"
           "3\xff" +
           std::string(8, '\n') + Image('K', "\xff\xff") + "\f" + Image('Y', "\x3c") + "\n";
    Watch watch;
    EpsonFx p(platform::romFont8x8(), &watch);
    Feed(p, job);
    p.finish();
    EXPECT_EQ(watch.sheets, 3);
    EXPECT_GT(watch.checked, 80);
}

// What the printer does not know is noted once for each kind, at its first offset, with the
// count; the bytes after an unknown ESC letter are read as text again, and the columns of an
// unknown density are passed over whole.
TEST(EpsonFxTest, UnrecognisedBytesAndSequences) {
    Sheets sink;
    EpsonFx p(platform::romFont8x8(), &sink);
    const std::string stream = std::string("\x03", 1) + "A" + "\x1bx" + "B" +
                               std::string("\x1b*\x09\x02\x00\x41\x41", 7) + "\x07" +
                               std::string("\x03", 1) + "\x1bK\x05";
    Feed(p, stream);
    p.finish();
    struct Expect {
        std::string what;
        uint64_t offset, count;
    };
    const std::vector<Expect> expected = {
        {"byte 03h", 0, 2},
        {"ESC x (1Bh 78h)", 2, 1},
        {"ESC * 9 (no such bit-image density; its columns are skipped)", 5, 1},
        {"byte 07h", 12, 1},
        {"an unfinished ESC K (1Bh 4Bh) at the end of the stream", 14, 1},
    };
    const auto notes = p.unrecognised();
    ASSERT_EQ(notes.size(), expected.size());
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(notes[i].what, expected[i].what);
        EXPECT_EQ(notes[i].firstOffset, expected[i].offset) << notes[i].what;
        EXPECT_EQ(notes[i].count, expected[i].count) << notes[i].what;
    }
    // "A" and "B" are printed side by side, the two 41h of the unknown image are not.
    ASSERT_EQ(sink.out.size(), 1u);
    std::set<int> cells;
    for (const PrintedDot& d : sink.out[0].dots)
        cells.insert(d.x / EpsonFx::kCharacterWidth);
    EXPECT_EQ(cells, (std::set<int>{0, 1}));
}

} // namespace

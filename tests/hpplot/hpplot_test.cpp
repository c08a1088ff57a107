/*
 * Calls the plot driver directly, without the drawing layer, and compares the bytes it writes to
 * HPGLFILE.HGL with exact strings. The fixture opens the plot file in a temporary directory; each
 * test then sends commands and takes the result through Flushed, which pushes out the pending
 * block and returns only the bytes added since its last call. The order of commands and Flushed
 * calls therefore decides what each comparison sees. Number formatting and reply parsing are
 * checked through return values and output arguments instead, with no use of the file.
 */
#include "graphics/plot_fixture.h"
#include "hpplot/hpplot.h"

#include <cstdio>
#include <string>

namespace {

using strings::CountedString;

// Driver output collected in the plot file.
class Driver : public plottest::PlotTest {
  protected:
    // The base set-up must run first: it changes to the temporary directory, where the file is
    // created, and resets the unit state that OpenPlotFile then fills.
    void SetUp() override {
        PlotTest::SetUp();
        hpplot::OpenPlotFile(CountedString(12, "HPGLFILE.HGL"));
        ASSERT_NE(hpplot::state.plotFile, 0);
    }
    // The driver holds characters back in a block, so a NUL is sent to write out the pending part
    // before the file is read. seen_ then moves to the end of the file, and the next call starts
    // there.
    std::string Flushed() {
        hpplot::PlotterSendChar(hpplot::kNul);
        std::string all = FileBytes();
        std::string s = all.substr(seen_);
        seen_ = all.size();
        return s;
    }
    size_t seen_ = 0;
};

TEST_F(Driver, BlockOfAtMost57Characters) {
    // 57 characters fill the block exactly. Character 58, the B, forces the full block out and
    // becomes the first one of the next block.
    for (int i = 0; i < 57; ++i)
        hpplot::PlotterSendChar('A');
    EXPECT_EQ(FileBytes(), "") << "a full buffer waits for the next character";
    hpplot::PlotterSendChar('B');
    EXPECT_EQ(FileBytes(), std::string(57, 'A'));
    EXPECT_EQ(hpplot::state.blockBuffer.str(), "B");
    for (char c : {hpplot::kEnq, hpplot::kDc1})
        hpplot::PlotterSendChar(c);
    EXPECT_EQ(Flushed(), std::string(57, 'A') + "B") << "ENQ and DC1 are never stored";
    EXPECT_EQ(Flushed(), "") << "an empty block";
}

TEST_F(Driver, CommandBuildersAndNumberFormats) {
    hpplot::PlotterCommandInt("SP", -12);
    hpplot::PlotterCommandPair("PU", 0, 32767);
    hpplot::PlotterCommandQuad("SC", 0, 5000, 0, 3600);
    hpplot::PlotterCommandReals("SR", 0.75f, 12.0f);
    hpplot::PlotterCommandReals("SR", -0.5f, 0.0004f);
    EXPECT_EQ(Flushed(), "SP,-12;PU,0,32767;SC,0,5000,0,3600;SR,0.750,12.000;SR,-0.500,0.000;");
}

TEST(RealFormat, RoundsAsPrintfDoesAtEveryMagnitude) {
    // Halves of the last decimal go to the even digit (0.0625 is exact in binary); small
    // negatives keep their sign; every size of a 4-byte real fits.
    const struct {
        // Ties show the rounding rule: 0.1875 lies midway between 0.187 and 0.188 and takes the
        // even 8, while 0.0625 goes down to 0.062.
        float r;
        const char* text;
    } cases[] = {{0.0625f, "0.062"}, {0.1875f, "0.188"}, {-0.0004f, "-0.000"},
                 {1.5f, "1.500"},    {3.0e38f, "300000000549775575777803994281145270272.000"}};
    for (const auto& c : cases) {
        // The longest case, 3.0e38, needs 39 digits, the point and 3 decimals, 43 characters, so
        // 48 leaves room for a sign too.
        CountedString out(48);
        hpplot::FormatReal(c.r, out);
        EXPECT_EQ(out.str(), c.text);
    }
    uint32_t bits = 12345;
    for (int i = 0; i < 20000; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the fixed seed repeats the same
        // values on each run.
        bits = bits * 1103515245u + 12345u;
        // The shift stays within 0 to 30, so the divisor runs from 1 to 2^30 and the samples cover
        // large and tiny magnitudes of both signs.
        float r = float(int32_t(bits)) / float(1u << (bits % 31));
        char want[64];
        std::snprintf(want, sizeof want, "%.3f", double(r));
        CountedString out(48);
        hpplot::FormatReal(r, out);
        ASSERT_EQ(out.str(), want) << r;
    }
}

TEST_F(Driver, LineBreakAfterTheCommandThatPassesColumn75) {
    std::string pd;
    for (int i = 0; i < 5; ++i)
        hpplot::PlotterCommandPair("PD", 1000, 2000); // 13 each
    EXPECT_EQ(hpplot::state.columnCount, 65);
    hpplot::PlotterCommandInt("SP", 10); // 71: no break
    hpplot::PlotterCommandInt("SP", 1);  // 76: break after it
    EXPECT_EQ(hpplot::state.columnCount, 0);
    // LB and 78 letters make 80 columns. The next command, SP,2; brings the count to 85, and the
    // break that was due follows that command.
    const std::string text = "LB" + std::string(78, 'x');
    hpplot::PlotterSendString(text);
    EXPECT_EQ(hpplot::state.columnCount, 80) << "plain strings are not checked";
    hpplot::PlotterCommandInt("SP", 2);
    for (int i = 0; i < 5; ++i)
        pd += "PD,1000,2000;";
    EXPECT_EQ(Flushed(), pd + "SP,10;SP,1;\r\n" + text + "SP,2;\r\n");
}

TEST_F(Driver, EncodedFormats) {
    struct Case {
        // The larger coordinate sets the length for both: 3,3 fits in one byte, 4,1 takes two, and
        // 5000,3600 takes five.
        int x, y;
        std::string expected;
    } pairs[] = {
        {3, 3, "\x6F"},
        {0, 0, "\x60"},
        {4, 1, "\x62\x41"},
        {31, 31, "\x6F\x3F"},
        {32, 255, "\x62\x43\x3F"},
        {256, 2047, "\x62\x40\x5F\x3F"},
        {5000, 3600, "\x64\x38\x20\x38\x50"},
    };
    for (const Case& c : pairs) {
        hpplot::EncodedPair(int16_t(c.x), int16_t(c.y));
        EXPECT_EQ(Flushed(), c.expected) << c.x << "," << c.y;
    }
    struct Number {
        int n;
        std::string expected;
    } numbers[] = {{5, "\x65"},       {15, "\x6F"},       {16, "\x60\x50"},
                   {270, "\x64\x4E"}, {1023, "\x6F\x3F"}, {2000, "\x60\x5F\x50"}};
    for (const Number& c : numbers) {
        hpplot::EncodedNumber(int16_t(c.n));
        EXPECT_EQ(Flushed(), c.expected) << c.n;
    }
}

TEST_F(Driver, EncodedDeviceCommands) {
    const uint8_t d = hpplot::kEncodedDevice;
    hpplot::SendPenUpMove(d, 3, 3);
    hpplot::SendPenDownMove(d, 0, 1);
    hpplot::SendPenLift(d);
    hpplot::SendPenSelect(d, 2);
    // 0 and 37 are out of range and come back as 36, so the three calls send identical bytes.
    EXPECT_EQ(hpplot::SendVelocity(d, 0), 36);
    EXPECT_EQ(hpplot::SendVelocity(d, 37), 36);
    EXPECT_EQ(hpplot::SendVelocity(d, 36), 36);
    EXPECT_EQ(Flushed(), "p\x6Fq\x61p|vB~V$~V$~V$");
    struct Case {
        int t;
        // Types 0 and below send the bare command, and 9, beyond the last pattern, sends the same
        // bytes as type 1.
        std::string expected;
    } types[] = {{0, "~Q"},
                 {-3, "~Q"},
                 {1, "~Q\x29\x46\x26\x46\x64\x4E"},
                 {2, "~Q\x32\x46\x63\x30"},
                 {3, "~Q\x26\x4A\x62\x20"},
                 {4, "~Q\x21\x46\x60\x23"},
                 {5, "~Q\x2A\x44\x22\x44\x62\x20"},
                 {6, "~Q\x23\x43\x23\x43\x23\x49\x63\x30"},
                 {7, "~Q\x2C\x44\x24\x44\x24\x43\x65\x40"},
                 {9, "~Q\x29\x46\x26\x46\x64\x4E"}};
    for (const Case& c : types) {
        hpplot::SendLineType(d, int16_t(c.t));
        EXPECT_EQ(Flushed(), c.expected) << c.t;
    }
    hpplot::SendLabelStart(d, 1, false);
    hpplot::SendLabelText(d, CountedString(4, "AB"), false);
    hpplot::SendLabelText(d, CountedString(4, "C"), true);
    hpplot::SendCircle(d, 270);
    hpplot::SendScaling(d, 5000, 3600);
    hpplot::SendFlush(d);
    // The literal is split after \x0C because a hex escape swallows the hex digits that follow; A,
    // B and C would otherwise become part of it.
    EXPECT_EQ(Flushed(), "w~%\x63\x2A\x2A~'\x0C"
                         "AB\x03wd~'\x0C"
                         "C\x03t\x64\x4E|~S\x64\x38\x20\x38\x50|");
}

TEST_F(Driver, RepliesOfThePlotOpening) {
    int16_t a = 1, b = 2, c = 3, d = 4;
    EXPECT_TRUE(hpplot::ParseCornerReply(CountedString(80, "250,596,10250,7796"), a, b, c, d));
    EXPECT_EQ(a, 250);
    EXPECT_EQ(b, 596);
    EXPECT_EQ(c, 10250);
    EXPECT_EQ(d, 7796);
    // The second reply starts with a valid 250, yet a must remain 1: nothing is stored in it until
    // the whole reply has parsed.
    for (const char* bad : {"", "250,596,10250", "x,1,2,3"}) {
        a = 1;
        EXPECT_FALSE(hpplot::ParseCornerReply(CountedString(80, bad), a, b, c, d)) << bad;
        EXPECT_EQ(a, 1);
    }
    struct Case {
        const char* reply;
        int previous, expected;
    } models[] = {{"7470A", 0, 2}, {"7475A", 8, 6}, {"7440A", 2, 8}, {"7550A", 6, 6}, {"", 0, 8}};
    // An unknown model keeps the previous count, as 7550A does with 6; with no previous count the
    // result is 8.
    for (const Case& m : models)
        EXPECT_EQ(
            hpplot::PenCountFromIdentification(CountedString(80, m.reply), int16_t(m.previous)),
            m.expected)
            << m.reply;
}

} // namespace

#include "platform/devices/plotter7475.h"
#include "platform/devices/plotter7475_font.h"
#include "support/golden.h"
#include "support/hp2xx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <zlib.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

struct Replies : SerialReceiver {
    std::string got;
    void receive(uint8_t b) override { got += char(b); }
};

// The numbers are character codes: 5 is the enquiry byte, 71 the G that answers it, and 17 the DC1
// (11h) that releases held replies. The tests rely on these three values.
const std::string kSetUp = "\x1b.(\x1b.I58;5;71:\x1b.M;17:";

// A small plot as the plotter driver sends it, handshake and queries included.
const std::string kTestPlot = "\x1b.L\x11OP;\x11SC,0,5000,0,3600;PA;OI;\x11LT;SP,1;VS,15;"
                              "PU,0,0;PD,5000,0;PD,5000,3600;PD,0,3600;PD,0,0;"
                              "SP,2;LT,2,2;PU,500,500;PD,4500,3100;"
                              "SP,3;LT,4,2;PU,500,3100;PD,4500,500;LT;"
                              "SP,4;PU,2500,1800;CI,400;"
                              "SP,5;DI,1,0;SR,0.750,1.500;PU,300,3300;LB"
                              "M=1 N=-1\x03"
                              "SP,6;DI,0,1;SR,1.500,3.000;PU,4800,600;LBUP THE SIDE\x03"
                              "SP,0;VS,36;PU,0,3600;";

// Gives each test a plotter with an empty folder and a receiver for its answers. The handshake is
// not set up here, so a test that needs answers sends kSetUp first.
class PlotterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this program in parallel.
        dir = fs::path(SPUR_BINARY_DIR) / "plotter_test_out" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Files left by an earlier run are removed, since they could pass for the output of this
        // one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        plotter = std::make_unique<Plotter7475>(dir.string(), "testplot");
        plotter->attach(&replies);
    }
    void send(const std::string& s) {
        for (char c : s) {
            // Every block waits for the handshake, as the driver does.
            plotter->transmit(uint8_t(c));
        }
    }
    fs::path dir;
    Replies replies;
    std::unique_ptr<Plotter7475> plotter;
};

} // namespace

// Two kinds of answer are told apart: the enquiry is answered at once, while the replies to ESC.L,
// OP and OI wait for a DC1. The last DC1 finds nothing waiting and must not repeat the previous
// reply.
TEST_F(PlotterTest, HandshakeAndRepliesHeldUntilDc1) {
    send("\x05");
    EXPECT_EQ(replies.got, "") << "no handshake before ESC.I sets it up";
    send(kSetUp);
    struct Step {
        std::string sent, answer;
    } steps[] = {
        {"\x05", "G"},
        {"\x1b.L", ""},
        {"\x11", "1024\r"},
        {"\x05", "G"},
        {"OP;", ""},
        {"\x11", "250,596,10250,7796\r"},
        {"SC,0,5000,0,3600;PA;OI;", ""},
        {"\x11", "7475A\r"},
        {"\x11", ""},
    };
    for (const Step& s : steps) {
        // Cleared before each step, so an answer that comes too early or too late fails at the
        // step where it appears.
        replies.got.clear();
        send(s.sent);
        EXPECT_EQ(replies.got, s.answer) << "after " << s.sent;
    }
}

// The paths of an SVG file: stroke colour, dash pattern and the path data.
struct SvgPath {
    std::string stroke, dashes, data;
    // A subpath begins with a move, written as M or m, so the count of both letters is the number
    // of pen strokes in the path.
    int subpaths() const {
        return int(std::count(data.begin(), data.end(), 'M') +
                   std::count(data.begin(), data.end(), 'm'));
    }
};

std::string Attribute(const std::string& element, const std::string& name) {
    // The space before the name keeps a search for d from matching the end of another name such as
    // id.
    std::size_t at = element.find(" " + name + "=\"");
    if (at == std::string::npos) return "";
    // Three characters besides the name are skipped: the space, the equals sign and the opening
    // quote.
    at += name.size() + 3;
    return element.substr(at, element.find('"', at) - at);
}

// A plain text search, not an XML parser: it relies on every path element being closed by "/>" and
// on double quotes around the values.
std::vector<SvgPath> SvgPaths(const std::string& svg) {
    std::vector<SvgPath> out;
    for (std::size_t at = svg.find("<path"); at != std::string::npos;
         at = svg.find("<path", at + 1)) {
        std::string element = svg.substr(at, svg.find("/>", at) - at);
        out.push_back({Attribute(element, "stroke"), Attribute(element, "stroke-dasharray"),
                       Attribute(element, "d")});
    }
    return out;
}

// The pen strokes the font has for a text.
int GlyphStrokes(const std::string& text) {
    // The cast keeps characters above 7Fh from turning negative where char is signed.
    int n = 0;
    for (char c : text)
        n += int(StrokeFont::Simplex().glyph(uint8_t(c)).strokes.size());
    return n;
}

TEST_F(PlotterTest, TestPlotGivesHpglSvgPdfAndPng) {
    send(kSetUp);
    send(kTestPlot);
    ASSERT_EQ(plotter->plotsWritten(), 1) << "SP,0 and the final pen-up end the plot";
    EXPECT_TRUE(plotter->filesWritten());
    EXPECT_EQ(replies.got, "1024\r250,596,10250,7796\r7475A\r");
    EXPECT_EQ(plotter->interpreter().errorCount(), 0);
    std::string base = plotter->plotPath(1);
    EXPECT_TRUE(testsupport::MatchesGolden("tests/platform/devices/golden/testplot.hgl",
                                           testsupport::ReadFile(base + ".hgl")));
    std::string svg = testsupport::ReadFile(base + ".svg");
    EXPECT_TRUE(testsupport::MatchesGolden("tests/platform/devices/golden/testplot.svg", svg));
    EXPECT_TRUE(testsupport::MatchesGoldenPicture("tests/platform/devices/golden/testplot.png",
                                                  testsupport::ReadFile(base + ".png")));

    // One path per run of a pen and line type; the labels are the font's strokes in their pen,
    // each word of them a symbol drawn once and placed by a use in a group of the pen's colour.
    std::vector<SvgPath> paths = SvgPaths(svg);
    std::vector<SvgPath> runs;
    for (const SvgPath& p : paths)
        if (!p.stroke.empty()) runs.push_back(p);
    ASSERT_EQ(runs.size(), 4u);
    struct Expected {
        const char* what;
        std::string stroke, dashes;
        int subpaths;
    } expected[] = {
        {"frame, pen 1", "#000000", "", 1},
        {"diagonal, pen 2, line type 2", "#d90000", "123.22 123.22", 1},
        {"diagonal, pen 3, line type 4", "#009900", "197.16 24.64 0.01 24.64", 1},
        {"circle, pen 4", "#0000d9", "", 1},
    };
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].stroke, expected[i].stroke) << expected[i].what;
        EXPECT_EQ(runs[i].dashes, expected[i].dashes) << expected[i].what;
        EXPECT_EQ(runs[i].subpaths(), expected[i].subpaths) << expected[i].what;
    }
    struct Label {
        std::string stroke, text;
        std::size_t words;
    } labels[] = {{"#bf00bf", "M=1 N=-1", 2}, {"#0099b3", "UP THE SIDE", 3}};
    for (const Label& l : labels) {
        std::size_t at = svg.find("<g stroke=\"" + l.stroke + "\">");
        ASSERT_NE(at, std::string::npos) << l.text;
        std::string group = svg.substr(at, svg.find("</g>", at) - at);
        int strokes = 0;
        std::size_t uses = 0;
        for (std::size_t u = group.find("href=\"#"); u != std::string::npos;
             u = group.find("href=\"#", u + 1), ++uses) {
            std::string id = group.substr(u + 7, group.find('"', u + 7) - u - 7);
            std::size_t def = svg.find("<symbol id=\"" + id + "\"");
            ASSERT_NE(def, std::string::npos) << id;
            ASSERT_LT(def, at) << "defined before it is used";
            std::vector<SvgPath> inside =
                SvgPaths(svg.substr(def, svg.find("</symbol>", def) - def));
            ASSERT_EQ(inside.size(), 1u);
            strokes += inside[0].subpaths();
        }
        EXPECT_EQ(uses, l.words) << l.text;
        EXPECT_EQ(strokes, GlyphStrokes(l.text)) << l.text;
    }
    EXPECT_EQ(svg.find("<text"), std::string::npos) << "no text elements: the pen draws them";
}

namespace {

// The picture a viewer makes of the sheet (command writes it to rendered) shows the same drawing
// as the PNG: what is inked in one is inked, or next to ink, in the other.
void ExpectRendersLikeThePng(const std::string& base, const std::string& command,
                             const std::string& rendered) {
    ASSERT_EQ(std::system((command + " 2>'" + base + "-render.err'").c_str()), 0)
        << testsupport::ReadFile(base + "-render.err");
    testsupport::Picture shown = testsupport::DecodePicture(testsupport::ReadFile(rendered));
    testsupport::Picture png = testsupport::DecodePicture(testsupport::ReadFile(base + ".png"));
    ASSERT_EQ(shown.width, 1100);
    ASSERT_EQ(shown.height, 850);
    ASSERT_EQ(png.width, shown.width);
    ASSERT_EQ(png.height, shown.height);
    auto inked = [](const testsupport::Picture& p, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (p.grey(x + dx, y + dy) < 230) return true;
        return false;
    };
    int shownInk = 0, missing = 0;
    for (int y = 1; y + 1 < png.height; ++y)
        for (int x = 1; x + 1 < png.width; ++x) {
            bool a = shown.grey(x, y) < 160, b = png.grey(x, y) < 160;
            shownInk += a;
            missing += (a && !inked(png, x, y)) || (b && !inked(shown, x, y));
        }
    EXPECT_GT(shownInk, 4000) << "the frame, the lines and the labels";
    EXPECT_EQ(missing, 0);
}

} // namespace

// The labels' characters are forms drawn once and placed, in the PDF as symbols in the SVG: the
// viewers show them where the PNG has them.
TEST_F(PlotterTest, PdfOfTheSheetRendersLikeThePng) {
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm not installed";
    send(kSetUp);
    send(kTestPlot);
    std::string base = plotter->plotPath(1);
    ASSERT_TRUE(fs::exists(base + ".pdf"));
    ExpectRendersLikeThePng(
        base, "pdftoppm -r 100 -gray -singlefile '" + base + ".pdf' '" + base + "-pdf'",
        base + "-pdf.pgm");
}

TEST_F(PlotterTest, SvgOfTheSheetRendersLikeThePng) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert not installed";
    send(kSetUp);
    send(kTestPlot);
    std::string base = plotter->plotPath(1);
    ExpectRendersLikeThePng(
        base, "rsvg-convert -d 100 -p 100 -b white -o '" + base + "-svg.png' '" + base + ".svg'",
        base + "-svg.png");
}

TEST_F(PlotterTest, Hp2xxReadsTheHpglFile) {
    if (!testsupport::Hp2xxInstalled()) GTEST_SKIP() << "hp2xx not installed";
    send(kSetUp);
    send(kTestPlot);
    testsupport::Hp2xxResult r = testsupport::RunHp2xx(plotter->plotPath(1) + ".hgl");
    EXPECT_EQ(r.exitCode, 0) << r.messages;
    // A clean exit is not enough: hp2xx may pass over commands it does not know, and that must not
    // happen either.
    EXPECT_TRUE(r.ignoredNone()) << r.messages;
}

namespace {

// What the interpreter draws, stroke by stroke.
struct Stroke {
    PenStyle style;
    std::vector<PlotPoint> points;
};

// Gathers the interpreter's output in memory. strokeTo adds to the last stroke, so a strokeStart
// must have come before it; on an empty list back() would be undefined.
struct Recorder : PlotRecorder {
    std::string text;
    std::vector<Stroke> strokes;
    void commandText(std::string_view t) override { text += t; }
    void strokeStart(const PenStyle& s, PlotPoint from) override { strokes.push_back({s, {from}}); }
    void strokeTo(PlotPoint to) override { strokes.back().points.push_back(to); }
};

struct Box {
    double x0, y0, x1, y1;
};

Box Bounds(const std::vector<Stroke>& strokes, std::size_t from = 0) {
    // The box starts inside out, so the first point sets all four sides. With no strokes it stays
    // that way, which is why the label test checks for an empty list first.
    Box b{1e9, 1e9, -1e9, -1e9};
    for (std::size_t i = from; i < strokes.size(); ++i)
        for (const PlotPoint& p : strokes[i].points) {
            b.x0 = std::min(b.x0, p.x), b.y0 = std::min(b.y0, p.y);
            b.x1 = std::max(b.x1, p.x), b.y1 = std::max(b.y1, p.y);
        }
    return b;
}

class Interpreter : public ::testing::Test {
  protected:
    void feed(const std::string& s) {
        for (char c : s)
            hpgl.feed(uint8_t(c));
    }
    // Declared before the interpreter, which is constructed with a reference to it; members are
    // built in this order.
    Recorder out;
    HpglInterpreter hpgl{out};
};

} // namespace

TEST_F(Interpreter, ScalingPensLineTypesAndCircles) {
    // Cuts the plot before its labels, which leaves four strokes: the frame, two diagonals and the
    // circle. The handshake bytes within the text go to the interpreter as well and must not
    // disturb the drawing.
    feed(kTestPlot.substr(0, kTestPlot.find("SP,5;")));
    ASSERT_EQ(out.strokes.size(), 4u);
    const Stroke& frame = out.strokes[0];
    EXPECT_EQ(frame.style, (PenStyle{1, kSolidLine, 0}));
    ASSERT_EQ(frame.points.size(), 5u);
    // One user unit is two plotter units on both axes: (10250 - 250) / 5000 across and (7796 -
    // 596) / 3600 up.
    EXPECT_DOUBLE_EQ(frame.points[0].x, 250) << "user (0, 0) is P1";
    EXPECT_DOUBLE_EQ(frame.points[0].y, 596);
    EXPECT_DOUBLE_EQ(frame.points[2].x, 10250) << "user (5000, 3600) is P2";
    EXPECT_DOUBLE_EQ(frame.points[2].y, 7796);
    // Patterns are a percentage of the diagonal from P1 to P2.
    EXPECT_EQ(out.strokes[1].style.pen, 2);
    EXPECT_EQ(out.strokes[1].style.lineType, 2);
    EXPECT_NEAR(out.strokes[1].style.patternLength, 0.02 * 12322.3, 0.1);
    EXPECT_EQ(out.strokes[2].style.lineType, 4);
    const Stroke& circle = out.strokes[3];
    EXPECT_EQ(circle.style, (PenStyle{4, kSolidLine, 0})) << "LT; before the circle";
    // The centre at user x 2500 lies at 250 + 2 x 2500 = 5250, and the radius of 400 becomes 800.
    EXPECT_NEAR(circle.points.front().x - 5250, 800, 1e-6) << "radius 400 user units";
    EXPECT_NEAR(circle.points.back().x, circle.points.front().x, 1e-6) << "closed";
    // 360 / 5 = 72 chords need 73 points, the last repeating the first.
    EXPECT_EQ(circle.points.size(), 73u) << "5-degree chords";
}

// The characters as the pen draws them from the stroke font: the H of the simplex face spans its
// body exactly, so its strokes show where each character cell lies.
TEST_F(Interpreter, LabelsAreStrokesInTheirCellsSizeAndDirection) {
    // P1 to P2 is 10000 by 7200 units, so the default H is 75 wide and 108 tall. The next cell
    // starts 1.5 x 75 = 112.5 further on, and its H ends at 1187.5. A line feed goes down 2 x 108
    // = 216, from 2000 to 1784. Sizes in centimetres count 400 units each, so 0.2 by 0.3 gives 80
    // by 120.
    struct Case {
        const char* what;
        std::string commands; // the pen at (1000, 2000) plotter units, no scaling
        Box box;
    } cases[] = {
        {"one character: body 0.75 % of P1-P2 across, capitals 1.5 % tall",
         "LBH\x03",
         {1000, 2000, 1075, 2108}},
        {"the next cell 1.5 character widths on", "LBHH\x03", {1000, 2000, 1187.5, 2108}},
        {"CR LF: back to the start, two heights down", "LBH\r\nH\x03", {1000, 1784, 1075, 2108}},
        {"vertical, reading upwards", "DI0,1;LBH\x03", {892, 2000, 1000, 2075}},
        {"upside down", "DI-1,0;LBH\x03", {925, 1892, 1000, 2000}},
        {"absolute size in centimetres", "SI0.2,0.3;LBH\x03", {1000, 2000, 1080, 2120}},
        {"relative size", "SR1.5,3;LBH\x03", {1000, 2000, 1150, 2216}},
        {"a solid pen whatever the line type", "LT2,4;LBH\x03", {1000, 2000, 1075, 2108}},
    };
    for (const Case& c : cases) {
        // A new interpreter for each row, since direction, size and line type stay in force once
        // set and would carry into the next row.
        Recorder rec;
        HpglInterpreter h(rec);
        for (char ch : "IN;SP,3;PU1000,2000;" + c.commands)
            h.feed(uint8_t(ch));
        ASSERT_FALSE(rec.strokes.empty()) << c.what;
        Box b = Bounds(rec.strokes);
        EXPECT_NEAR(b.x0, c.box.x0, 1e-9) << c.what;
        EXPECT_NEAR(b.y0, c.box.y0, 1e-9) << c.what;
        EXPECT_NEAR(b.x1, c.box.x1, 1e-9) << c.what;
        EXPECT_NEAR(b.y1, c.box.y1, 1e-9) << c.what;
        // A dash pattern would break up the letters, so the label's strokes are solid even after
        // LT2,4.
        for (const Stroke& s : rec.strokes)
            EXPECT_EQ(s.style, (PenStyle{3, kSolidLine, 0})) << c.what;
    }
}

TEST_F(Interpreter, LabelTextDrawsTheFontsStrokesAndMovesThePen) {
    // The relative move by nothing with the pen down draws a stroke of no length, which records
    // where the label has left the pen. It is the one stroke added to the count of the glyphs.
    feed("IN;SP,1;PU1000,2000;LBM=1 N=-1\x03PD;PR0,0;");
    EXPECT_EQ(int(out.strokes.size()), GlyphStrokes("M=1 N=-1") + 1);
    // The pen stands at the start of the cell after the last character.
    EXPECT_NEAR(out.strokes.back().points[0].x, 1000 + 8 * 112.5, 1e-9);
    // The height is unchanged: a label ends on the line it started on, whatever the last
    // character's strokes did.
    EXPECT_NEAR(out.strokes.back().points[0].y, 2000, 1e-9);

    Recorder none;
    HpglInterpreter noPen(none);
    // The text is made a std::string because a loop over the bare literal would also feed its
    // terminating zero.
    for (char ch : std::string("IN;SP0;PU1000,2000;LBABC\x03"))
        noPen.feed(uint8_t(ch));
    EXPECT_TRUE(none.strokes.empty()) << "without a pen nothing is drawn";
}

// Each plot's files, closed as each is written, are listed in the same order.
TEST_F(PlotterTest, EachPlotGetsItsFilesWhenItEnds) {
    clearOutputRecords();
    send(kTestPlot.substr(0, kTestPlot.find("SP,0;VS,36")));
    EXPECT_EQ(plotter->plotsWritten(), 0);
    plotter->modemControl(true, true);
    plotter->modemControl(false, true); // DTR dropped: the port is closed
    EXPECT_EQ(plotter->plotsWritten(), 1);
    send("SP,1;PU,0,0;PD,100,100;");
    plotter->close();
    EXPECT_EQ(plotter->plotsWritten(), 2);
    EXPECT_EQ(plotter->plotPath(2), (dir / "testplot-2").string());
    for (int n : {1, 2})
        for (const char* ext : {".hgl", ".svg", ".pdf", ".png"})
            EXPECT_GT(fs::file_size(plotter->plotPath(n) + ext), 0u) << n << ext;
    EXPECT_EQ(testsupport::ReadFile(plotter->plotPath(2) + ".hgl"), "SP,1;PU,0,0;PD,100,100;");
    EXPECT_TRUE(plotter->filesWritten());
    std::vector<std::string> listed;
    for (const OutputRecord& r : outputRecords())
        listed.push_back(r.path);
    std::vector<std::string> expected;
    for (int n : {1, 2})
        for (const char* ext : {".hgl", ".svg", ".pdf", ".png"})
            expected.push_back(plotter->plotPath(n) + ext);
    EXPECT_EQ(listed, expected);
}

TEST_F(PlotterTest, AFileThatCannotBeWrittenIsReported) {
    // The folder does not exist, so none of the plot's files can be created there.
    Plotter7475 lost("/nonexistent-folder", "plot");
    for (char c : std::string("SP,1;PU,0,0;PD,100,100;SP,0;PU,0,0;"))
        lost.transmit(uint8_t(c));
    // The plot is counted although its files failed; plotsWritten alone does not tell that they
    // exist, and filesWritten must be asked for that.
    EXPECT_EQ(lost.plotsWritten(), 1);
    EXPECT_FALSE(lost.filesWritten());
}

namespace {

// The content stream of a PDF the plotter wrote, inflated.
std::string PdfContent(const std::string& pdf) {
    // Takes the first stream in the file and gives back an empty string if either mark is missing
    // or the data does not inflate to its proper end.
    std::size_t start = pdf.find("stream\n"), end = pdf.find("\nendstream");
    if (start == std::string::npos || end == std::string::npos) return "";
    // Skips the seven characters of the word stream and its line break, to the first byte of
    // compressed data.
    start += 7;
    std::string out;
    z_stream z{};
    inflateInit(&z);
    // The const is cast away only to fit zlib's pointer type; inflate reads its input and does not
    // change it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
    z.avail_in = uInt(end - start);
    char buf[65536];
    int rc;
    // Each round offers an empty buffer and keeps just the part that was filled. Input cut short
    // makes inflate return something other than Z_OK, so the loop ends there too.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, sizeof buf - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : "";
}

std::size_t Count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    // The search moves on by one character, so overlapping matches would be counted too; the
    // patterns used below cannot overlap themselves.
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

// Far more strokes than a chunk of the pictures' stream or a path of one run holds, in runs of
// several pens: every stroke reaches the SVG and the PDF once, whatever the boundaries.
TEST_F(PlotterTest, EveryStrokeReachesThePicturesWhateverTheirNumber) {
    const int strokes = 30000;
    std::string hpgl = "IN;";
    for (int i = 0; i < strokes; ++i) {
        // The pen changes every 7000 strokes, so i = 0, 7000, 14000, 21000 and 28000 select pens 1
        // to 5. The long stroke that follows goes back to pen 1 and makes a sixth run.
        if (i % 7000 == 0) hpgl += "SP" + std::to_string(1 + i / 7000) + ";";
        hpgl += "PU" + std::to_string(i % 10000) + "," + std::to_string(i % 7000) + ";PD" +
                std::to_string(i % 10000 + 50) + "," + std::to_string(i % 7000) + ";";
    }
    // One stroke of many points, longer than a path may grow: it goes on in the next path.
    hpgl += "SP1;PU0,0;PD";
    // The x values alternate between 0 and 100. The first pair is (0, 0), where the pen already
    // stands, so the stroke opens with a line of no length that must be kept for the count to come
    // out at 70000.
    for (int i = 0; i < 70000; ++i)
        hpgl += (i ? "," : "") + std::to_string(i % 2 ? 100 : 0) + "," + std::to_string(i % 7000);
    hpgl += ";SP0;PU0,0;";
    send(hpgl);
    ASSERT_EQ(plotter->plotsWritten(), 1);
    std::string svg = testsupport::ReadFile(plotter->plotPath(1) + ".svg");
    std::string pdf = PdfContent(testsupport::ReadFile(plotter->plotPath(1) + ".pdf"));
    ASSERT_FALSE(pdf.empty());
    // The data of the paths is joined before counting, since a long run is spread over several of
    // them.
    std::string data;
    for (const SvgPath& p : SvgPaths(svg))
        data += p.data;
    // Counts one command letter for each line. SVG lets a repeated letter be left out, so a writer
    // that shortened its paths in that way would fail here although the picture was the same.
    std::size_t svgLines = Count(data, "l") + Count(data, "L"), pdfLines = Count(pdf, " l\n");
    EXPECT_EQ(svgLines, std::size_t(strokes) + 70000);
    // The two files are also held against each other, so a stroke lost at a boundary in just one
    // of them shows.
    EXPECT_EQ(pdfLines, svgLines);
    // Each stroke starts with a move; the long one also where it goes on in a new path.
    EXPECT_GT(Count(data, "m") + Count(data, "M"), std::size_t(strokes) + 1);
    EXPECT_GT(Count(pdf, " m\n"), std::size_t(strokes) + 1);
    // The six runs alone make more than five paths.
    EXPECT_GT(Count(svg, "<path"), 5u);
}

namespace {

// What reaches the system from the plotter, each character with the number of characters sent
// before it arrived.
struct TimedReplies : SerialReceiver {
    std::size_t* sent = nullptr;
    std::vector<std::pair<std::size_t, char>> got;
    void receive(uint8_t b) override { got.emplace_back(*sent, char(b)); }
};

} // namespace

// Taking the HP-GL a handshake block at a time changes nothing the system or the files can show:
// the answers come at the same characters, the files are the same byte for byte. The blocks cut
// through commands and labels, commands carry control characters, lower case, no semicolon, a
// changed label terminator; queries and escape sequences come between them.
TEST_F(PlotterTest, WholeBlocksGiveTheSameAnswersAndFilesAsCharacterByCharacter) {
    std::string stream = kSetUp + "\x05\x1b.L\x11\x05OP;\x11\x05" + "SC,0,5000,0,3600;PA;OI;\x11";
    std::string hpgl = "LT;SP,1;VS,15;pu100,200pd300,400;PD,5\r\n00,600;LT,4,2;PU,500,3100;"
                       "PD,4500,500;LT;SP,2;CI,400;DI,1,0;SR,0.750,1.500;PU,300,3300;"
                       "LBM=1\r\nN=-1\x03"
                       "DT*;LBSTAR\x03TOO*SP,3;DI,0,1;PU,4800,600;LBUP THE SIDE*OA;PR,50,50;";
    // Enough for the blocks to go to the interpreter several times while more are sent.
    for (int i = 0; i < 4000; ++i)
        hpgl += "PU," + std::to_string(37 * i % 9000) + ",360;PD," + std::to_string(41 * i % 9000) +
                ",3420;DI,1,0;SR,0.750,1.500;PU," + std::to_string(29 * i % 9000) + ",3539;LB" +
                std::to_string(i - 20) + "*";
    hpgl += "SP,0;VS,36;PU,0,3600;";
    // Blocks of at most 57 characters, each after ENQ; a query's DC1 and an escape sequence
    // between some of them.
    for (std::size_t at = 0; at < hpgl.size(); at += 57) {
        stream += "\x05" + hpgl.substr(at, 57);
        if (at / 57 == 3) stream += "\x11";
        if (at / 57 == 5) stream += "\x1b.O\x11";
    }

    struct Run {
        std::vector<std::pair<std::size_t, char>> replies;
        std::string hgl, svg, pdf, png;
    };
    // wholeBlocks, and throughRoom: each character the plotter lets pass put in the room it
    // opens while there is room, as the UART puts it, the rest handed to transmit().
    auto run = [&](bool wholeBlocks, bool throughRoom = false) {
        fs::path folder = dir / (throughRoom ? "room" : wholeBlocks ? "blocks" : "characters");
        fs::create_directories(folder);
        std::size_t sent = 0;
        TimedReplies replies;
        replies.sent = &sent;
        Run r;
        {
            Plotter7475 p(folder.string(), "plot", wholeBlocks);
            p.attach(&replies);
            for (char c : stream) {
                if (throughRoom && p.room.put != p.room.end && p.room.passes[uint8_t(c)])
                    *p.room.put++ = c;
                else
                    p.transmit(uint8_t(c));
                ++sent;
            }
            p.settle(); // the driver stops the receive side after the last block
            EXPECT_EQ(p.plotsWritten(), 1);
            EXPECT_EQ(p.interpreter().errorCount(), 0);
        }
        r.replies = replies.got;
        for (auto [ext, text] :
             {std::pair{".hgl", &r.hgl}, {".svg", &r.svg}, {".pdf", &r.pdf}, {".png", &r.png}})
            *text = testsupport::ReadFile((folder / "plot").string() + ext);
        return r;
    };
    Run chars = run(false), blocks = run(true), room = run(true, true);
    EXPECT_EQ(blocks.replies, chars.replies);
    EXPECT_EQ(room.replies, chars.replies);
    EXPECT_EQ(room.hgl, chars.hgl);
    EXPECT_EQ(room.png, chars.png);
    std::string answers;
    for (auto [at, c] : chars.replies)
        answers += c;
    EXPECT_EQ(std::count(answers.begin(), answers.end(), 'G'),
              std::count(stream.begin(), stream.end(), '\x05'))
        << "every ENQ answered";
    EXPECT_NE(answers.find("7475A\r"), std::string::npos);
    EXPECT_NE(answers.find("8\r"), std::string::npos) << "the status held until DC1";
    EXPECT_EQ(blocks.hgl, chars.hgl);
    EXPECT_EQ(blocks.svg, chars.svg);
    EXPECT_EQ(blocks.pdf, chars.pdf);
    EXPECT_EQ(blocks.png, chars.png);
    EXPECT_NE(chars.hgl.find("LBUP THE SIDE*"), std::string::npos);
}

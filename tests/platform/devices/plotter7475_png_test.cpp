#include "platform/devices/plotter7475_sheet.h"
#include "support/golden.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

// A style step carries the pattern length in the field where moves and lines carry x.
SheetStep Pen(int pen, int lineType = kSolidLine, float patternLength = 0) {
    return {SheetStep::Style, int16_t(pen), lineType, patternLength, 0};
}
SheetStep Move(float x, float y) {
    return {SheetStep::Move, 0, 0, x, y};
}
SheetStep Line(float x, float y) {
    return {SheetStep::Line, 0, 0, x, y};
}

// The sheet PNG of steps as the given number of band writers ink it.
std::string SheetPng(const std::vector<SheetStep>& steps, int bands) {
    // The name holds the test and the number of writers, not the drawing, so the grey and the
    // mixed sheet of one writer share a file. This works because the contents are returned before
    // the next call overwrites it.
    fs::path path = fs::path(SPUR_BINARY_DIR) / "plotter_png_test_out" /
                    (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                     "-" + std::to_string(bands) + ".png");
    fs::create_directories(path.parent_path());
    {
        OutputFile file(path.string());
        // Each writer is given the complete list of steps, though the rows are shared out among
        // them. The writers are declared after the file and so are destroyed before it.
        std::vector<std::unique_ptr<SheetWriter>> writers = MakeSheetPngWriters(file, bands);
        for (auto& w : writers)
            w->draw(steps);
        for (auto& w : writers)
            w->finish();
        EXPECT_TRUE(file.close());
    }
    return testsupport::ReadFile(path.string());
}

// Compares the three colour bytes and leaves the top byte out.
bool IsGrey(uint32_t p) {
    return (p >> 16 & 255) == (p & 255) && (p >> 8 & 255) == (p & 255);
}

// The colour type in the PNG's header: 0 grey, 2 RGB.
int ColourType(const std::string& png) {
    // Offset 25 follows the signature (8), the chunk's length and name (8), width and height (8)
    // and the bit depth (1). A file too short for it gives -1.
    return png.size() > 25 ? png[25] : -1;
}

} // namespace

// Black strokes (solid, dashed, a joined zigzag) before and after coloured ones drawn away from
// them: the sheet is kept grey until the first coloured pen and every black pixel stays as it
// was, however many writers share the rows.
TEST(PlotterPng, AColouredPenKeepsEveryPixelInkedBefore) {
    const std::vector<SheetStep> before = {
        Pen(1),          Move(0, 0),      Line(10000, 0),   Line(10000, 7000), Line(0, 7000),
        Line(0, 0),      Pen(1, 2, 300),  Move(500, 500),   Line(4500, 3100),  Pen(1),
        Move(600, 6000), Line(900, 6400), Line(1200, 6000), Line(1500, 6400)};
    // The last pair moves to a point and draws a line to the same point: a dot of pen 7.
    const std::vector<SheetStep> colour = {Pen(2),         Move(6000, 3000), Line(6400, 3000),
                                           Pen(3, 2, 200), Move(6000, 4000), Line(7000, 4600),
                                           Pen(7),         Move(8000, 1000), Line(8000, 1000)};
    const std::vector<SheetStep> after = {Pen(1), Move(2000, 1000), Line(3000, 1500),
                                          Line(2000, 2000)};
    // Both lists hold the same black strokes in the same order, so any difference at a black pixel
    // comes from the coloured strokes between them.
    std::vector<SheetStep> grey = before, mixed = before;
    grey.insert(grey.end(), after.begin(), after.end());
    mixed.insert(mixed.end(), colour.begin(), colour.end());
    mixed.insert(mixed.end(), after.begin(), after.end());

    std::string greyPng = SheetPng(grey, 2);
    EXPECT_EQ(ColourType(greyPng), 0) << "black ink alone is 8-bit grey";
    testsupport::Picture g = testsupport::DecodePicture(greyPng);
    ASSERT_GT(g.width, 0);
    for (int bands : {1, 3}) {
        testsupport::Picture other = testsupport::DecodePicture(SheetPng(grey, bands));
        EXPECT_EQ(other.pixels, g.pixels) << bands << " writers";
    }

    std::string mixedPng = SheetPng(mixed, 1);
    EXPECT_EQ(ColourType(mixedPng), 2);
    testsupport::Picture m = testsupport::DecodePicture(mixedPng);
    ASSERT_EQ(m.width, g.width);
    ASSERT_EQ(m.height, g.height);
    int inked = 0, coloured = 0, changed = 0;
    for (std::size_t i = 0; i < g.pixels.size(); ++i) {
        // Everything short of pure white counts as ink, so the pale edges of the strokes are
        // compared as well as their cores.
        if ((g.pixels[i] & 0xFFFFFF) != 0xFFFFFF) {
            ++inked;
            changed += m.pixels[i] != g.pixels[i];
        }
        coloured += !IsGrey(m.pixels[i]);
    }
    // Without this lower limit a blank sheet would pass the check for changed pixels.
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(changed, 0) << "pixels of the black ink changed by the coloured pens";
    EXPECT_GT(coloured, 100);
    for (int bands : {2, 4}) {
        testsupport::Picture other = testsupport::DecodePicture(SheetPng(mixed, bands));
        EXPECT_EQ(other.pixels, m.pixels) << bands << " writers";
    }
}

namespace {

std::vector<SheetStep> Label(std::string_view text, double x, double y, double dirX = 1,
                             double dirY = 0) {
    std::vector<SheetStep> out = {SheetStep::Exact(SheetStep::LetterSize, 0, 75, 108),
                                  SheetStep::Exact(SheetStep::LetterDirection, 0, dirX, dirY)};
    for (char c : text) {
        out.push_back(SheetStep::Exact(SheetStep::Glyph, int16_t(uint8_t(c)), x, y));
        x += 112 * dirX, y += 112 * dirY;
    }
    return out;
}

} // namespace

// Ink over ink, as a dense chart draws it: lines close enough to cover a field black, labels
// piled on labels (across and upright), then red lines and labels over the black, dashes and dots
// over both, black again over the red, and a green label half over black and half over paper.
// The pixels are those of the sheet drawn stroke by stroke without regard to what is already
// inked (the golden picture), whichever writer inks which rows.
TEST(PlotterPng, InkOverInkLeavesThePixelsOfEveryStroke) {
    std::vector<SheetStep> steps = {Pen(1)};
    auto add = [&](const std::vector<SheetStep>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
    };
    for (int i = 0; i <= 400; ++i) { // a black field of shallow and steep lines
        add({Move(1000, float(1000 + 4 * i)), Line(3000, float(1200 + 4 * i))});
        add({Move(float(1000 + 5 * i), 1000), Line(float(1100 + 5 * i), 2800)});
    }
    for (int i = 0; i < 60; ++i) { // labels over labels, across and upright
        add(Label("-123,45", 1100 + 3 * (i % 7), 2900 + 2 * (i % 5)));
        add(Label(std::to_string(i % 10) + "88", 3400 + (i % 4), 1200 + 3 * i, 0, 1));
    }
    add({Pen(2)});
    for (int i = 0; i < 40; ++i)
        add({Move(1200, float(1300 + 30 * i)), Line(2800, float(1500 + 30 * i))});
    add(Label("-123,45", 1100, 2900));
    add({Pen(2, 2, 150), Move(1000, 2000), Line(3000, 2600), Pen(1, 0), Move(1500, 1500),
         Line(1600, 1500), Pen(1, 3, 200), Move(1000, 1100), Line(3000, 2700), Pen(1)});
    for (int i = 0; i <= 200; ++i)
        add({Move(1200, float(1300 + 4 * i)), Line(2800, float(1500 + 4 * i))});
    add(Label("-123,45", 1102, 2901));
    add({Pen(3)});
    add(Label("7-77", 2900, 2000));

    const std::string png = SheetPng(steps, 1);
    EXPECT_TRUE(
        testsupport::MatchesGoldenPicture("tests/platform/devices/golden/ink_over_ink.png", png));
    const testsupport::Picture one = testsupport::DecodePicture(png);
    for (int bands : {3, 7}) {
        testsupport::Picture other = testsupport::DecodePicture(SheetPng(steps, bands));
        EXPECT_EQ(other.pixels, one.pixels) << bands << " writers";
    }
}

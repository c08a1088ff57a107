// The plan chart's scene and its writers: the axes' numbers, the font's widths against cairo's,
// labels that keep clear of each other and of the frame in a crowded chart, and the SVG, PNG and
// PDF of one scene decoded and compared.
#include "plan_chart/cairo_writer.h"
#include "plan_chart/font_metrics.h"
#include "plan_chart/scene.h"
#include "plan_chart/svg_writer.h"
#include "support/png_pixels.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace plan_chart;

// Checks the chart from its smallest parts up to finished pictures. The first two tests cover axis
// steps, their texts and text widths on their own. The others share Crowded, which builds a
// ChartInput dense enough to strain the layout; LayOut turns it into a Scene, and the label boxes,
// the SVG text, the PNG and the PDF are all judged from such a scene. The last test needs pdftoppm
// to turn the PDF back into pixels and skips that comparison without it.
TEST(PlanScene, TicsAreNiceAndWrittenAsShortAsTheirSpacingAllows) {
    // Each expected step is the span over the target, raised to the next of 1, 2, 2.5 or 5 times a
    // power of ten: 5.5 / 8 = 0.6875 gives 1, and 0.003 / 8 = 0.000375 gives 0.0005.
    struct Case {
        double low, high;
        int target;
        double step;
    } steps[] = {{2, 18, 10, 2},      {0.5, 6, 8, 1},   {0, 1, 10, 0.1},
                 {1000, 1010, 10, 1}, {0, 25, 10, 2.5}, {0, 0.003, 8, 0.0005}};
    for (const Case& c : steps)
        EXPECT_DOUBLE_EQ(TicStep(c.low, c.high, c.target), c.step) << c.low << ":" << c.high;
    // The step sets the number of decimals, so 1 is written 1.0 beside 1.5. Rounding noise has to
    // vanish, and a tiny negative must not show as -0.0.
    struct Text {
        double value, step;
        const char* text;
    } texts[] = {{4, 2, "4"},
                 {1.5, 0.5, "1.5"},
                 {1, 0.5, "1.0"},
                 {7.5, 2.5, "7.5"},
                 {0.30000000000000004, 0.1, "0.3"},
                 {-1e-17, 0.1, "0.0"}};
    for (const Text& t : texts)
        EXPECT_EQ(TicText(t.value, t.step), t.text);
}

// The layout measures texts with the font's own widths: cairo, drawing DejaVu Sans, agrees.
TEST(PlanScene, TextWidthsAreTheFontsAsCairoDrawsThem) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_t* c = cairo_create(s);
    cairo_font_options_t* o = cairo_font_options_create();
    // Metric hinting rounds advances to whole pixels, which at size 11 would swamp the one percent
    // allowed below.
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(c, o);
    for (bool bold : {false, true}) {
        cairo_select_font_face(c, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(c, 11);
        for (const char* text : {"-1,-1", "output frequency (MHz)", "half-IF", "L.O. leak",
                                 "Mixing products up to order 5, L.O. 20 MHz"}) {
            cairo_text_extents_t e;
            cairo_text_extents(c, text, &e);
            EXPECT_NEAR(TextWidth(text, 11, bold), e.x_advance, 0.01 * e.x_advance)
                << text << (bold ? " bold" : "") << ": is fonts-dejavu-core installed?";
        }
    }
    cairo_font_options_destroy(o);
    cairo_destroy(c);
    cairo_surface_destroy(s);
}

// A window crossed by many lines (order 30 over the typical window, worked out here).
ChartInput Crowded() {
    ChartInput in;
    in.input = {2, 18};
    in.output = {0.5, 6};
    in.lo = 20;
    in.maxOrder = 30;
    in.inputFilter = Range{4.5, 15.5};
    in.outputFilter = Range{1.25, 5.25};
    in.unit = "MHz";
    // The bounds of n keep |m| + |n| at 30 or less: for m = 29, n runs from -1 to 1.
    for (int m = -30; m <= 30; ++m)
        for (int n = std::abs(m) - 30; n <= 30 - std::abs(m); ++n) {
            // y = m x - n lo over the window.
            double x0 = in.input.low, x1 = in.input.high;
            if (m == 0) {
                // With m = 0 the line is level and the division below impossible, so y alone
                // decides. At an L.O. of 20, y is a multiple of 20 and misses 0.5 to 6.
                const double y = -n * in.lo;
                if (y < in.output.low || y > in.output.high) continue;
            } else {
                // The inputs where the line meets the lower and upper output edge, which a
                // negative m gives in reverse order. For -1,-1 they are 19.5 and 14; swapped and
                // clipped to the input window 2 to 18, the run is 14 to 18, with outputs from 6
                // down to 2.
                double a = (in.output.low + n * in.lo) / m, b = (in.output.high + n * in.lo) / m;
                if (a > b) std::swap(a, b);
                x0 = std::max(x0, a);
                x1 = std::min(x1, b);
                if (x0 >= x1) continue;
            }
            Product p;
            p.m = m;
            p.n = n;
            p.kind = "difference";
            p.line = {x0, m * x0 - n * in.lo, x1, m * x1 - n * in.lo};
            if (m == -1 && n == -1) p.name = "wanted";
            in.products.push_back(p);
        }
    return in;
}

TEST(PlanScene, LabelsOfACrowdedChartKeepClearOfEachOtherAndOfTheFrame) {
    const ChartInput in = Crowded();
    ASSERT_GT(in.products.size(), 200u);
    const Scene s = LayOut(in);
    const std::vector<Box> boxes = LabelBoxes(s);
    // Without a least number of boxes, a layout that dropped its labels would pass the loops
    // below.
    EXPECT_GT(boxes.size(), 50u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE(boxes[i].inside(s.plot)) << i;
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].overlaps(boxes[j])) << i << " and " << j;
    }
    int wanted = 0;
    for (const Element& e : s.elements)
        if (e.role == Role::Name && e.text == "wanted") ++wanted;
    EXPECT_EQ(wanted, 1);
}

TEST(PlanScene, TheSvgTagsEveryProductLineAndEscapesTexts) {
    ChartInput in = Crowded();
    in.title = "A <b> & \"c\"";
    const std::string svg = SceneSvg(LayOut(in), in);
    std::size_t lines = 0;
    // at stays on the match just found, and the step by one makes the next search start behind it.
    for (std::size_t at = 0; (at = svg.find("<line class=\"product o", at)) != std::string::npos;
         ++at)
        ++lines;
    EXPECT_EQ(lines, in.products.size());
    EXPECT_NE(svg.find("A &lt;b&gt; &amp; &quot;c&quot;"), std::string::npos);
    EXPECT_EQ(svg.find("<b>"), std::string::npos);
}

// Pictures compared in blocks of 8 by 8 pixels: the share of blocks whose mean differs.
double DifferingBlocks(const testsupport::Pixels& a, const testsupport::Pixels& b) {
    int bad = 0, blocks = 0;
    // Only whole blocks count: at 660 rows the last 4 are not compared. The bounds come from a, so
    // b must be at least as large, and a needs at least 8 by 8 pixels or the share is 0 / 0.
    for (int by = 0; by + 8 <= a.height; by += 8)
        for (int bx = 0; bx + 8 <= a.width; bx += 8) {
            ++blocks;
            for (int shift : {16, 8, 0}) {
                long sa = 0, sb = 0;
                for (int y = by; y < by + 8; ++y)
                    for (int x = bx; x < bx + 8; ++x) {
                        sa += (a.at(x, y) >> shift) & 255;
                        sb += (b.at(x, y) >> shift) & 255;
                    }
                // The sums cover 64 pixels, so this asks whether a colour channel's mean differs
                // by more than 24 of 255. One such channel marks the block, and the break keeps it
                // from counting twice.
                if (std::abs(sa - sb) > 24 * 64) {
                    ++bad;
                    break;
                }
            }
        }
    return double(bad) / blocks;
}

TEST(PlanScene, PngAndPdfShowTheSameChart) {
    const ChartInput in = Crowded();
    const Scene s = LayOut(in);
    std::string error;
    const std::string png = ScenePng(s, 1, error);
    ASSERT_EQ(error, "");
    const testsupport::Pixels p = testsupport::DecodePng(png);
    ASSERT_EQ(p.width, 1000);
    ASSERT_EQ(p.height, 660);
    EXPECT_EQ(p.at(2, 2), 0xFFFFFFu);
    // The wanted line, bold, in the middle of its run.
    for (const Element& e : s.elements)
        if (e.role == Role::ProductLine && in.products[std::size_t(e.product)].name == "wanted") {
            // At scale 1 the scene's coordinates are the pixels of the PNG, so the midpoint needs
            // no conversion.
            const int x = int((e.points[0].x + e.points[1].x) / 2),
                      y = int((e.points[0].y + e.points[1].y) / 2);
            const Colour c = e.stroke;
            const uint32_t want = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
            EXPECT_EQ(p.at(x, y), want);
        }
    const std::string pdf = ScenePdf(s, error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "poppler-utils missing";
    // The process id keeps test programs running at the same time out of each other's folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("plan_scene_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "c.pdf", std::ios::binary) << pdf;
    // 750 by 495 points at 96 dots per inch: 1000 by 660 pixels.
    ASSERT_EQ(std::system(("pdftoppm -r 96 -png -singlefile " + (dir / "c.pdf").string() + " " +
                           (dir / "page").string())
                              .c_str()),
              0);
    std::ifstream f(dir / "page.png", std::ios::binary);
    const std::string rendered((std::istreambuf_iterator<char>(f)), {});
    const testsupport::Pixels r = testsupport::DecodePng(rendered);
    // The picture is already in memory, and removing the folder before the size checks leaves
    // nothing behind when one of them fails.
    std::filesystem::remove_all(dir);
    ASSERT_EQ(r.width, 1000);
    ASSERT_EQ(r.height, 660);
    // Two renderers smooth edges differently, so a few blocks may differ: under 205 of the 125 x
    // 82 = 10250.
    EXPECT_LT(DifferingBlocks(p, r), 0.02);
}

} // namespace

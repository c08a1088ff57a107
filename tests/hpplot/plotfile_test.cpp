#include "graphics/plot_fixture.h"
#include "support/golden.h"

#include <string>

namespace {

using namespace graphics;
using strings::CountedString;

class PlotFile : public plottest::PlotTest {};

// One whole plot on the file device, byte for byte.
TEST_F(PlotFile, WholePlotMatchesGolden) {
    SelectDevice(kPlotFile);
    OpenPlot();
    SetWorldWindow(0, 100, 0, 72);
    SelectPen(1, 0);
    DrawDeviceFrame();
    SetClipWindow(10, 90, 10, 62);
    SelectPen(2, 7);
    // The clip rectangle itself, then lines that cross, leave and re-enter it.
    MoveTo(10, 10);
    DrawTo(90, 10);
    DrawTo(90, 62);
    DrawTo(10, 62);
    DrawTo(10, 10);
    SelectPen(7, 50);
    MoveTo(0, 0);    // outside: nothing
    DrawTo(100, 72); // crosses the whole rectangle
    MoveTo(50, 36);
    DrawTo(120, 50); // leaves through the right edge
    DrawTo(120, 20); // outside
    DrawTo(60, 20);  // enters again
    DrawTo(-5, 80);  // leaves through the top-left
    // Relative moves: a small square of 5 % of the device.
    MoveTo(30, 30);
    DrawRelative(0.05f, 0);
    DrawRelative(0, 0.05f);
    DrawRelative(-0.05f, 0);
    DrawRelative(0, -0.05f);
    MoveRelative(0.1f, 0);
    DrawRelative(0.05f, 0.05f);
    // One line of each line type.
    const int16_t types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, -1, -2};
    float y = 14;
    for (int16_t t : types) {
        SetLineType(t);
        MoveTo(70, y);
        DrawTo(85, y);
        y += 4;
    }
    SetLineType(0);
    // Labels of each origin code around one point each, a vertical label and a circle.
    SelectPen(3, 0);
    for (int16_t origin = 1; origin <= 9; ++origin) {
        float x = 20 + 6 * float((origin - 1) / 3), yy = 48 + 4 * float((origin - 1) % 3);
        DrawLabel(CountedString(4, std::string(1, char('0' + origin))), x, yy, 1, origin);
    }
    DrawLabel(CountedString(40, "SPURIOUS RESPONSE CHART"), 50, 66, 2, 5);
    DrawVerticalLabel(CountedString(40, "OUTPUT"), 5, 36, 1, 5);
    DrawCircle(50, 36, 0.05f, 1, 1);
    EndPlot();

    std::string bytes = FileBytes();
    EXPECT_EQ(bytes.substr(0, 18), "SC,0,5000,0,3600;L");
    EXPECT_EQ(bytes.substr(bytes.size() - 21), "SP,0;VS,36;PU,0,3600;");
    // Breaks come only after a whole command that took the line past column 75.
    size_t start = 0, breaks = 0;
    for (size_t at; (at = bytes.find("\r\n", start)) != std::string::npos; start = at + 2) {
        std::string line = bytes.substr(start, at - start);
        EXPECT_GT(line.size(), 75u) << line;
        EXPECT_EQ(line.back(), ';') << line;
        ++breaks;
    }
    EXPECT_GT(breaks, 10u);
    EXPECT_TRUE(testsupport::MatchesGolden("tests/hpplot/golden/plot.hgl", bytes));
}

} // namespace

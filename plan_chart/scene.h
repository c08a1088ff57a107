// The plan chart laid out once: lines, texts and areas in pixels (y down), each tagged with its
// role and the product it belongs to. The SVG, PDF and PNG writers and the report's page draw
// this one description.
#pragma once
#include "plan_chart/chart_input.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plan_chart {

struct Point {
    double x, y;
};

struct Box {
    double left, top, right, bottom;
    bool overlaps(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool inside(const Box& o) const {
        return left >= o.left && right <= o.right && top >= o.top && bottom <= o.bottom;
    }
};

struct Colour {
    uint8_t r, g, b;
};
std::string Hex(Colour c); // "#rrggbb"

enum class Shape { Line, Area, Text };
enum class Anchor { Start, Middle, End };

// What an element is, for the writers' classes and the page's behaviour; in drawing order.
enum class Role {
    Grid,        // grid lines (Element::vertical: of the output axis)
    Window,      // the filter window
    ProductLine, // a product's line
    Clean,       // a clean band along the input axis
    Frame,       // the plot rectangle's border
    Tick,        // tic marks
    TickLabel,   // numbers of the axes
    AxisTitle,   // the axes' titles
    Title,       // the chart's title
    Legend,
    Name,  // the name of a product (wanted, image, ...)
    Label, // "M,N" at a line's end
};
const char* RoleName(Role r);

struct Element {
    Shape shape = Shape::Line;
    Role role = Role::Frame;
    int product = -1;          // index into the input's products, or -1
    std::vector<Point> points; // Line: from, to; Area: the rectangle's two corners
    Colour stroke{0, 0, 0}, fill{255, 255, 255};
    double width = 1;      // line width
    double opacity = 1;    // of the fill (Area) or the stroke (Line)
    bool dashed = false;   // a product whose level is not known
    bool vertical = false; // TickLabel/Grid/Tick: belongs to the output axis
    // Text
    std::string text;
    double size = 12;
    bool bold = false;
    bool halo = false; // a white outline under the text
    Anchor anchor = Anchor::Start;
    double rotate = 0; // degrees, counter-clockwise
    Box box() const;   // a text's box (unrotated texts)
};

struct Axis {
    double low, high; // the data range shown
    double from, to;  // its pixel range
    double step;      // tic spacing
    double pixel(double v) const { return from + (v - low) / (high - low) * (to - from); }
};

struct Scene {
    double width = 0, height = 0;
    Box plot{};
    Axis x{}, y{};
    std::vector<Element> elements;
};

// Colours of the products: by order (a palette safe for colour-blind readers, orders past its
// end sharing its last colour) or by level (a scale from weak to strong).
Colour OrderColour(int order);
Colour LevelColour(std::optional<double> dbc);
inline constexpr double kLevelScaleLow = -100, kLevelScaleHigh = 0;
inline constexpr int kOrderColours = 9; // orders 1..8 have their own colour, 9 and above share one

// Nice tic spacing for about target intervals over [low, high]; the chart asks for about
// kInputTics across and kOutputTics up.
inline constexpr int kInputTics = 10, kOutputTics = 8;
double TicStep(double low, double high, int target);
// The numbers of an axis: the tics' values written as short as their spacing allows.
std::string TicText(double value, double step);

Scene LayOut(const ChartInput& in);

// The labels (M,N and names) of a scene, for checking that none overlaps another or the frame.
std::vector<Box> LabelBoxes(const Scene& s);

} // namespace plan_chart

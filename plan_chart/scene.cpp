/*
 * Turns a chart input into a flat list of lines, areas and texts with fixed positions, ready to be
 * painted in order. LayOut sets the two axes first, since every later position goes through them,
 * then adds the filter window, axes, clean bands, product lines, names, labels and legend. Clean
 * bands, names and labels share one record of occupied space, so whatever is placed earlier has
 * the better choice and a text that finds no room is left out. A last stable sort by role fixes
 * the painting order without disturbing the order inside a role.
 */
#include "plan_chart/scene.h"

#include "plan_chart/font_metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

namespace plan_chart {

namespace {

constexpr double kWidth = 1000, kHeight = 660;
// Left, top, right, bottom, with y growing downwards: the plot is 728 by 528. The margins hold the
// tic numbers, titles and legend, which are placed by fixed offsets from these edges.
constexpr Box kPlot{84, 56, 812, 584};
constexpr double kLegendX = 836;
constexpr double kLabelSize = 11, kTicSize = 12, kAxisTitleSize = 14, kTitleSize = 18;
constexpr double kNameSize = 12;
constexpr double kCleanHeight = 7;
// The report page's script writes kInk and kGridColour again as #222222 and #dddddd when it
// redraws the axes.
constexpr Colour kInk{34, 34, 34}, kGridColour{221, 221, 221}, kWindowColour{68, 119, 170},
    kCleanColour{34, 136, 51}, kUnknownColour{153, 153, 153};
// Labels past this many are left out: the lines stay, the page names them on hover.
constexpr std::size_t kMaxLabels = 600;

// Paul Tol's muted palette, in an order that keeps neighbouring orders apart.
constexpr Colour kOrderPalette[kOrderColours] = {{51, 34, 136},   {204, 102, 119}, {17, 119, 51},
                                                 {136, 204, 238}, {136, 34, 85},   {68, 170, 153},
                                                 {153, 153, 51},  {170, 68, 153},  {221, 204, 119}};
// Viridis from strong (0 dBc) to weak, its lightest end left out.
constexpr Colour kLevelStops[] = {
    {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {200, 224, 32}};

// f has to stay within 0 to 1, or a channel could leave the range of a byte. Fractions are cut
// off: {204, 102, 119} at 0.75 gives {153, 76, 89}.
Colour Darker(Colour c, double f) {
    return {uint8_t(c.r * f), uint8_t(c.g * f), uint8_t(c.b * f)};
}

// A product of -1 marks an element that belongs to no product; otherwise it is an index into
// ChartInput::products.
Element Line(Role role, Point a, Point b, Colour c, double width, int product = -1) {
    Element e;
    e.shape = Shape::Line;
    e.role = role;
    e.points = {a, b};
    e.stroke = c;
    e.width = width;
    e.product = product;
    return e;
}

// Two corners are stored, top-left then bottom-right. The width of 0 means no outline; a caller
// that wants one sets stroke and width afterwards.
Element Area(Role role, Box b, Colour fill, double opacity, int product = -1) {
    Element e;
    e.shape = Shape::Area;
    e.role = role;
    e.points = {{b.left, b.top}, {b.right, b.bottom}};
    e.fill = fill;
    e.opacity = opacity;
    e.width = 0;
    e.product = product;
    return e;
}

// The point lies on the text's baseline, and the colour goes into fill, not stroke.
Element Text(Role role, Point at, std::string text, double size, Anchor anchor, Colour c = kInk,
             bool bold = false) {
    Element e;
    e.shape = Shape::Text;
    e.role = role;
    e.points = {at};
    e.text = std::move(text);
    e.size = size;
    e.anchor = anchor;
    e.fill = c;
    e.bold = bold;
    return e;
}

// A text whose box has its top-left corner at (left, top).
Element TextInBox(Role role, double left, double top, std::string text, double size, Colour c,
                  bool bold, int product) {
    // The baseline is one ascent below the top edge. Element::box subtracts the same ascent, so it
    // gives back the corner passed in here.
    Element e =
        Text(role, {left, top + Ascent(size)}, std::move(text), size, Anchor::Start, c, bold);
    e.product = product;
    e.halo = true;
    return e;
}

// Boxes already taken, found through a grid of cells so that thousands of labels stay quick.
class Occupied {
  public:
    // A box is stored in each cell it touches, so two overlapping boxes share at least one cell
    // and looking at the cells of b is enough.
    bool free(const Box& b) const {
        bool ok = true;
        visit(b, [&](const std::vector<Box>& cell) {
            for (const Box& o : cell)
                if (o.overlaps(b)) ok = false;
        });
        return ok;
    }
    // Does not test for overlap: LayOut takes the clean bands unasked, while Place calls free
    // first.
    void take(const Box& b) {
        visitMut(b, [&](std::vector<Box>& cell) { cell.push_back(b); });
    }

  private:
    static constexpr double kCell = 40;
    // The extra column and row hold the far edge: 1000 / 40 gives 26 columns and 660 / 40 gives 17
    // rows.
    static constexpr int kCols = int(kWidth / kCell) + 1, kRows = int(kHeight / kCell) + 1;
    std::vector<Box> cells_[kCols * kRows];
    // Calls f for the cells under b, both ends included. A box from 70 to 130 across and 10 to 30
    // down touches columns 1 to 3 of row 0.
    template <class F> void visit(const Box& b, F f) const {
        for (int r = Row(b.top); r <= Row(b.bottom); ++r)
            for (int c = Col(b.left); c <= Col(b.right); ++c)
                f(cells_[r * kCols + c]);
    }
    template <class F> void visitMut(const Box& b, F f) {
        for (int r = Row(b.top); r <= Row(b.bottom); ++r)
            for (int c = Col(b.left); c <= Col(b.right); ++c)
                f(cells_[r * kCols + c]);
    }
    // Clamping sends anything beyond the chart to a border cell, so the index stays inside cells_.
    static int Col(double x) { return std::clamp(int(x / kCell), 0, kCols - 1); }
    static int Row(double y) { return std::clamp(int(y / kCell), 0, kRows - 1); }
};

// The padding keeps neighbouring texts apart, as both boxes carry it.
Box TextBox(double left, double top, const std::string& text, double size, bool bold) {
    const double pad = 1.5;
    return {left - pad, top - pad, left + TextWidth(text, size, bold) + pad,
            top + Ascent(size) + Descent(size) + pad};
}

// Finds a free place inside the frame for a text near one of the points, the text's box beside
// the point in one of four corners. Returns the box's top-left corner.
std::optional<Point> Place(const std::vector<Point>& near, const std::string& text, double size,
                           bool bold, const Box& frame, Occupied& taken) {
    // The gap is wider than the padding of TextBox, so the padded box does not touch the point
    // itself.
    const double w = TextWidth(text, size, bold), h = Ascent(size) + Descent(size), gap = 3;
    // All four corners of a point are tried before the next point, so the order of near is the
    // order of preference.
    for (const Point& p : near) {
        const Point corners[] = {{p.x - w - gap, p.y - h - gap},
                                 {p.x + gap, p.y - h - gap},
                                 {p.x - w - gap, p.y + gap},
                                 {p.x + gap, p.y + gap}};
        for (const Point& c : corners) {
            const Box b = TextBox(c.x, c.y, text, size, bold);
            if (b.inside(frame) && taken.free(b)) {
                // Space is taken on success alone; a failed search leaves the record as it was.
                taken.take(b);
                return c;
            }
        }
    }
    return std::nullopt;
}

std::string AxisTitle(const char* what, const std::string& unit) {
    return unit.empty() ? std::string(what) : std::string(what) + " (" + unit + ")";
}

// from is the pixel of the low end and to that of the high end. For the output axis from is the
// larger number, which turns the axis upwards.
Axis MakeAxis(Range r, double from, double to, int target) {
    return {r.low, r.high, from, to, TicStep(r.low, r.high, target)};
}

void AddAxes(Scene& s, const ChartInput& in) {
    const Box& p = s.plot;
    for (int vertical = 0; vertical < 2; ++vertical) {
        const Axis& a = vertical ? s.y : s.x;
        // The first multiple of the step at or above the low end: 950 with a step of 20 gives 960.
        // The small tolerance keeps a tic that falls on the low end when the division comes out a
        // hair too high.
        const double first = std::ceil(a.low / a.step - 1e-9) * a.step;
        // Adding the step repeatedly gathers rounding error; the tolerance here keeps a tic on the
        // high end.
        for (double v = first; v <= a.high + a.step * 1e-9; v += a.step) {
            const double at = a.pixel(v);
            Element grid = vertical ? Line(Role::Grid, {p.left, at}, {p.right, at}, kGridColour, 1)
                                    : Line(Role::Grid, {at, p.top}, {at, p.bottom}, kGridColour, 1);
            Element tic = vertical ? Line(Role::Tick, {p.left - 5, at}, {p.left, at}, kInk, 1)
                                   : Line(Role::Tick, {at, p.bottom}, {at, p.bottom + 5}, kInk, 1);
            Element label = vertical ? Text(Role::TickLabel, {p.left - 8, at + 4},
                                            TicText(v, a.step), kTicSize, Anchor::End)
                                     : Text(Role::TickLabel, {at, p.bottom + 19},
                                            TicText(v, a.step), kTicSize, Anchor::Middle);
            grid.vertical = tic.vertical = label.vertical = vertical;
            s.elements.push_back(grid);
            s.elements.push_back(tic);
            s.elements.push_back(label);
        }
    }
    s.elements.push_back(Text(Role::AxisTitle, {(p.left + p.right) / 2, p.bottom + 46},
                              AxisTitle("input frequency", in.unit), kAxisTitleSize,
                              Anchor::Middle));
    Element yTitle = Text(Role::AxisTitle, {p.left - 56, (p.top + p.bottom) / 2},
                          AxisTitle("output frequency", in.unit), kAxisTitleSize, Anchor::Middle);
    yTitle.rotate = 90;
    s.elements.push_back(yTitle);
    s.elements.push_back(Text(Role::Title, {(p.left + p.right) / 2, 34},
                              in.title.empty() ? DefaultTitle(in) : in.title, kTitleSize,
                              Anchor::Middle, kInk, true));
}

// With levels in use the order plays no part, and a product without a level gets the grey of
// LevelColour.
Colour ProductColour(const ChartInput& in, const Product& p) {
    return in.levels ? LevelColour(p.level) : OrderColour(Order(p));
}

// The name "wanted" is matched exactly, here and in the drawing order of LayOut. The legend
// repeats the width 3.2.
double ProductWidth(const Product& p) {
    if (p.name == "wanted") return 3.2;
    return p.name.empty() ? 1.3 : 2;
}

void AddLegend(Scene& s, const ChartInput& in) {
    // y runs down the legend as a cursor. heading and entry move it on, so a sample has to be
    // drawn at y before entry is called for its text.
    double y = s.plot.top + 4;
    const double x = kLegendX;
    auto heading = [&](const std::string& t) {
        Element e = Text(Role::Legend, {x, y + 12}, t, 13, Anchor::Start, kInk, true);
        s.elements.push_back(e);
        y += 22;
    };
    auto entry = [&](const std::string& t) {
        s.elements.push_back(Text(Role::Legend, {x + 32, y + 4}, t, 12, Anchor::Start));
        y += 19;
    };
    if (in.levels) {
        heading("level (dBc)");
        const double top = y, height = 150, slices = 50;
        for (int i = 0; i < slices; ++i) {
            // Each slice takes the colour at its middle. Slices are 3 high and reach 0.5 into the
            // next one, so that no thin gaps show between them.
            const double v =
                kLevelScaleHigh - (kLevelScaleHigh - kLevelScaleLow) * (i + 0.5) / slices;
            s.elements.push_back(
                Area(Role::Legend,
                     {x, top + height * i / slices, x + 18, top + height * (i + 1) / slices + 0.5},
                     LevelColour(v), 1));
        }
        for (double v = kLevelScaleHigh; v >= kLevelScaleLow; v -= 20) {
            const double at =
                top + height * (kLevelScaleHigh - v) / (kLevelScaleHigh - kLevelScaleLow);
            s.elements.push_back(Line(Role::Legend, {x + 18, at}, {x + 23, at}, kInk, 1));
            s.elements.push_back(
                Text(Role::Legend, {x + 27, at + 4}, ShortestText(v), 11, Anchor::Start));
        }
        y = top + height + 24;
        Element unknown = Line(Role::Legend, {x, y}, {x + 24, y}, kUnknownColour, 1.5);
        unknown.dashed = true;
        s.elements.push_back(unknown);
        entry("level not known");
    } else {
        heading("order |M|+|N|");
        // Orders past the palette share its last colour, so the list stops there and the last
        // entry says "and above" when higher orders exist.
        const int last = std::min(in.maxOrder, kOrderColours);
        for (int k = 1; k <= last; ++k) {
            s.elements.push_back(Line(Role::Legend, {x, y}, {x + 24, y}, OrderColour(k), 2.5));
            entry(k == kOrderColours && in.maxOrder > k ? std::to_string(k) + " and above"
                                                        : std::to_string(k));
        }
    }
    y += 10;
    s.elements.push_back(Line(Role::Legend, {x, y}, {x + 24, y}, kInk, 3.2));
    entry("wanted product");
    if (in.inputFilter || in.outputFilter) {
        s.elements.push_back(Area(Role::Legend, {x, y - 7, x + 24, y + 7}, kWindowColour, 0.18));
        entry("filter window");
    }
    if (!in.clean.empty()) {
        s.elements.push_back(Area(Role::Legend,
                                  {x, y - kCleanHeight / 2, x + 24, y + kCleanHeight / 2},
                                  kCleanColour, 1));
        entry("clean band");
    }
    if (!in.offChart.empty()) {
        y += 14;
        s.elements.push_back(
            Text(Role::Legend, {x, y + 4}, "not on the chart:", 12, Anchor::Start));
        y += 18;
        // The texts are written as they come, one to a line, with no limit on how far down they
        // run.
        for (const std::string& t : in.offChart) {
            s.elements.push_back(Text(Role::Legend, {x + 8, y + 4}, t, 11, Anchor::Start));
            y += 16;
        }
    }
}

} // namespace

std::string Hex(Colour c) {
    // Exactly enough for "#", six digits and the closing zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// There is no default case, so a compiler can warn when a new role is not handled. The page's
// style sheet and script use product, grid, tick and ticklabel as class names, so check there
// before renaming one.
const char* RoleName(Role r) {
    switch (r) {
    case Role::Frame:
        return "frame";
    case Role::Grid:
        return "grid";
    case Role::Tick:
        return "tick";
    case Role::TickLabel:
        return "ticklabel";
    case Role::AxisTitle:
        return "axistitle";
    case Role::Title:
        return "title";
    case Role::Window:
        return "window";
    case Role::Clean:
        return "clean";
    case Role::ProductLine:
        return "product";
    case Role::Label:
        return "label";
    case Role::Name:
        return "name";
    case Role::Legend:
        return "legend";
    }
    return "";
}

// For text elements, and without regard to rotate. An End text 30 wide anchored at x = 76 spans 46
// to 76. With no point stored, at() throws.
Box Element::box() const {
    const double w = TextWidth(text, size, bold);
    double left = points.at(0).x;
    if (anchor == Anchor::Middle) left -= w / 2;
    if (anchor == Anchor::End) left -= w;
    const double base = points.at(0).y;
    return {left, base - Ascent(size), left + w, base + Descent(size)};
}

Colour OrderColour(int order) {
    // Orders below 1 take the first colour and orders past the palette take the last.
    return kOrderPalette[std::clamp(order, 1, kOrderColours) - 1];
}

Colour LevelColour(std::optional<double> dbc) {
    if (!dbc) return kUnknownColour;
    const int n = int(std::size(kLevelStops));
    // Places the level on a scale from 0 at the strong end to n - 1 at the weak end; levels
    // outside the scale take the end colours.
    const double t =
        std::clamp((kLevelScaleHigh - *dbc) / (kLevelScaleHigh - kLevelScaleLow), 0.0, 1.0) *
        (n - 1);
    // The limit n - 2 keeps i + 1 valid at the weak end, where f becomes 1. For t = 0.5 the mix of
    // the first two stops is {64, 42, 112}.
    const int i = std::min(int(t), n - 2);
    const double f = t - i;
    const Colour a = kLevelStops[i], b = kLevelStops[i + 1];
    auto mix = [f](uint8_t u, uint8_t v) { return uint8_t(std::lround(u + (v - u) * f)); };
    return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

double TicStep(double low, double high, int target) {
    // The step is the raw spacing rounded up to 1, 2, 2.5, 5 or 10 times a power of ten: a range
    // of 240 with target 10 gives 24, and so 25. The factor 0.999 lets a raw value just above 2
    // through rounding still take 2. An empty, reversed or non-finite range gives 1.
    const double raw = (high - low) / std::max(target, 1);
    if (!(raw > 0) || !std::isfinite(raw)) return 1;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (f * p >= raw * 0.999) return f * p;
    return 10 * p;
}

std::string TicText(double value, double step) {
    // Counts decimals until the step becomes a whole number: 2.5 needs one, 0.25 two. Twelve is
    // the limit.
    int decimals = 0; // as many as the spacing needs
    while (decimals < 12) {
        const double scaled = step * std::pow(10.0, decimals);
        if (std::abs(scaled - std::round(scaled)) < 1e-6 * scaled) break;
        ++decimals;
    }
    char buf[64];
    // A value that should be zero but carries rounding error is printed as plain 0, without a
    // minus sign.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::abs(value) < step * 1e-6 ? 0.0 : value);
    return buf;
}

Scene LayOut(const ChartInput& in) {
    Scene s;
    s.width = kWidth;
    s.height = kHeight;
    s.plot = kPlot;
    s.x = MakeAxis(in.input, kPlot.left, kPlot.right, kInputTics);
    s.y = MakeAxis(in.output, kPlot.bottom, kPlot.top, kOutputTics);
    // Holds s by reference, so it works only once both axes are set.
    auto px = [&](double x, double y) { return Point{s.x.pixel(x), s.y.pixel(y)}; };

    if (in.inputFilter || in.outputFilter) {
        // A filter missing on one side leaves that side open over the whole chart range.
        const Range fi = in.inputFilter.value_or(in.input),
                    fo = in.outputFilter.value_or(in.output);
        // Cut to the chart: a filter of 900 to 1100 on an input of 1000 to 1200 is drawn from 1000
        // to 1100. A window wholly outside is not drawn.
        const double x0 = std::max(fi.low, in.input.low), x1 = std::min(fi.high, in.input.high);
        const double y0 = std::max(fo.low, in.output.low), y1 = std::min(fo.high, in.output.high);
        if (x0 <= x1 && y0 <= y1) {
            const Point a = px(x0, y1), b = px(x1, y0);
            Element w = Area(Role::Window, {a.x, a.y, b.x, b.y}, kWindowColour, 0.14);
            w.stroke = kWindowColour;
            w.width = 1;
            s.elements.push_back(w);
        }
    }
    AddAxes(s, in);
    Occupied taken;
    for (const Range& band : in.clean) {
        const double x0 = s.x.pixel(std::max(band.low, in.input.low)),
                     x1 = s.x.pixel(std::min(band.high, in.input.high));
        // At least one unit wide, so that a very narrow band can still be seen.
        const Box b{x0, kPlot.bottom - kCleanHeight, std::max(x1, x0 + 1), kPlot.bottom};
        s.elements.push_back(Area(Role::Clean, b, kCleanColour, 0.85));
        taken.take(b);
    }

    // Lines: higher orders first, so that the low orders and the named products lie on top.
    struct Drawn {
        int index;
        Point a, b;
    };
    std::vector<Drawn> drawn;
    for (std::size_t i = 0; i < in.products.size(); ++i) {
        const Segment& l = in.products[i].line;
        drawn.push_back({int(i), px(l.x0, l.y0), px(l.x1, l.y1)});
    }
    // False sorts before true, so unnamed lines come first from high order to low, then named
    // ones, then the wanted product. An unnamed order 5 is drawn before an unnamed order 3, and a
    // named order 7 after both. Ties keep the plan's order.
    auto rank = [&](const Drawn& d) {
        const Product& p = in.products[std::size_t(d.index)];
        return std::make_tuple(p.name == "wanted", !p.name.empty(), -Order(p));
    };
    std::stable_sort(drawn.begin(), drawn.end(),
                     [&](const Drawn& a, const Drawn& b) { return rank(a) < rank(b); });
    for (const Drawn& d : drawn) {
        const Product& p = in.products[std::size_t(d.index)];
        Element e =
            Line(Role::ProductLine, d.a, d.b, ProductColour(in, p), ProductWidth(p), d.index);
        // Dashes mark an unknown level, so they appear only when the chart uses levels.
        e.dashed = in.levels && !p.level;
        s.elements.push_back(e);
    }
    s.elements.push_back([&] {
        // Opacity 0 leaves the outline alone, so the frame does not cover what lies under it.
        Element f = Area(Role::Frame, kPlot, {255, 255, 255}, 0);
        f.stroke = kInk;
        f.width = 1;
        return f;
    }());

    // Names first (along the line), then the M,N labels at the line ends, lowest order first.
    const Box frame{kPlot.left + 1, kPlot.top + 1, kPlot.right - 1, kPlot.bottom - 1};
    // Texts go the other way round: the wanted product chooses its place first.
    std::reverse(drawn.begin(), drawn.end());
    for (const Drawn& d : drawn) {
        const Product& p = in.products[std::size_t(d.index)];
        if (p.name.empty()) continue;
        std::vector<Point> near;
        // Starts at the middle of the line and moves outwards by turns to both sides.
        for (double t : {0.5, 0.4, 0.6, 0.3, 0.7, 0.2, 0.8, 0.1, 0.9})
            near.push_back({d.a.x + (d.b.x - d.a.x) * t, d.a.y + (d.b.y - d.a.y) * t});
        if (auto at = Place(near, p.name, kNameSize, true, frame, taken))
            s.elements.push_back(TextInBox(Role::Name, at->x, at->y, p.name, kNameSize,
                                           Darker(ProductColour(in, p), 0.75), true, d.index));
    }
    std::size_t labels = 0;
    for (const Drawn& d : drawn) {
        // Counts labels that found a place, not those tried.
        if (labels == kMaxLabels) break;
        const Product& p = in.products[std::size_t(d.index)];
        const double len = std::hypot(d.b.x - d.a.x, d.b.y - d.a.y);
        // A line shorter than one unit has no usable direction, and a length of zero would divide
        // by zero below.
        if (len < 1) continue;
        const double ux = (d.b.x - d.a.x) / len, uy = (d.b.y - d.a.y) / len;
        std::vector<Point> near;
        // Steps back from the second end, then from the first, as long as the point is still on
        // the line: a length of 20 gives 2 and 12 from each end.
        for (double k : {2.0, 12.0, 26.0, 44.0})
            if (k < len) near.push_back({d.b.x - ux * k, d.b.y - uy * k});
        for (double k : {2.0, 12.0, 26.0, 44.0})
            if (k < len) near.push_back({d.a.x + ux * k, d.a.y + uy * k});
        const std::string text = ProductLabel(p);
        if (auto at = Place(near, text, kLabelSize, false, frame, taken)) {
            s.elements.push_back(TextInBox(Role::Label, at->x, at->y, text, kLabelSize,
                                           Darker(ProductColour(in, p), 0.75), false, d.index));
            ++labels;
        }
    }
    AddLegend(s, in);
    // The order of the enumerators in Role is the painting order, so moving one changes what
    // covers what. Stability keeps low orders above high ones and clean bands in the order of the
    // input.
    std::stable_sort(s.elements.begin(), s.elements.end(),
                     [](const Element& a, const Element& b) { return a.role < b.role; });
    return s;
}

// These boxes lack the padding used while placing, so they are slightly smaller than the space
// that was reserved.
std::vector<Box> LabelBoxes(const Scene& s) {
    std::vector<Box> boxes;
    for (const Element& e : s.elements)
        if (e.role == Role::Label || e.role == Role::Name) boxes.push_back(e.box());
    return boxes;
}

} // namespace plan_chart

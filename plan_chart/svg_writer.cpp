/*
 * Turns a laid-out scene into one SVG string. SceneSvg writes the title, the clip path and a white
 * background, then walks the elements once in the scene's order. GroupOf decides which group an
 * element belongs to, and a change of group closes the open one and starts the next. Group ids
 * therefore stay unique only while the scene keeps the elements of one group next to each other.
 * Write then adds the element itself as a line, rect or text.
 */
#include "plan_chart/svg_writer.h"

#include "plan_chart/font_metrics.h"
#include "platform/formats/byte_sink.h"
#include "platform/formats/svg.h"

#include <cmath>

namespace plan_chart {

namespace {

using platform::SvgAttributes;
using platform::SvgNumbers;
using platform::SvgWriter;

// The group each role's elements go into; the page zooms "zoom" and re-ticks "grid" and "axes".
const char* GroupOf(Role r) {
    // Roles that fall to the default, such as Frame or Title, have no group and are written
    // straight into the root element.
    switch (r) {
    case Role::Grid:
        return "grid";
    case Role::Window:
    case Role::ProductLine:
        return "zoom";
    case Role::Clean:
        return "clean";
    case Role::Tick:
    case Role::TickLabel:
        return "axes";
    case Role::Name:
    case Role::Label:
        return "labels";
    default:
        return "";
    }
}

// The product index is looked up in the input for its order, so in must be the input the scene was
// laid out from. A product of order 3 adds the class o3.
void Write(SvgWriter& svg, const Element& e, const ChartInput& in) {
    std::string cls = RoleName(e.role);
    if (e.product >= 0) cls += " o" + std::to_string(Order(in.products[std::size_t(e.product)]));
    if (e.vertical) cls += " v";
    SvgAttributes a;
    a.set("class", cls);
    switch (e.shape) {
    case Shape::Line:
        if (e.product >= 0) a.set("data-p", std::to_string(e.product));
        a.number("x1", e.points[0].x).number("y1", e.points[0].y);
        a.number("x2", e.points[1].x).number("y2", e.points[1].y);
        a.set("stroke", Hex(e.stroke)).number("stroke-width", e.width);
        if (e.opacity < 1) a.number("stroke-opacity", e.opacity);
        if (e.dashed) a.set("stroke-dasharray", "5 3");
        // The page zooms this group, and without this attribute the line would grow thicker with
        // the zoom.
        if (e.role == Role::ProductLine) a.set("vector-effect", "non-scaling-stroke");
        svg.element("line", a);
        break;
    case Shape::Area: {
        const Point p = e.points[0], q = e.points[1];
        // The two corners may come in either order, while a rect needs its top left corner and
        // sizes that are not negative. Corners (50, 80) and (10, 20) give x 10, y 20, width 40,
        // height 60.
        a.number("x", std::min(p.x, q.x)).number("y", std::min(p.y, q.y));
        a.number("width", std::abs(q.x - p.x)).number("height", std::abs(q.y - p.y));
        if (e.opacity > 0) {
            a.set("fill", Hex(e.fill));
            if (e.opacity < 1) a.number("fill-opacity", e.opacity);
        } else {
            // SVG fills a shape black when no fill is given, so an unfilled area has to say none.
            a.set("fill", "none");
        }
        if (e.width > 0) {
            a.set("stroke", Hex(e.stroke)).number("stroke-width", e.width);
            if (e.role == Role::Window) a.set("vector-effect", "non-scaling-stroke");
        }
        svg.element("rect", a);
        break;
    }
    case Shape::Text:
        if (e.product >= 0) a.set("data-p", std::to_string(e.product));
        a.number("x", e.points[0].x).number("y", e.points[0].y).number("font-size", e.size);
        if (e.bold) a.set("font-weight", "bold");
        if (e.anchor != Anchor::Start)
            a.set("text-anchor", e.anchor == Anchor::Middle ? "middle" : "end");
        a.set("fill", Hex(e.fill));
        // With paint-order the white outline is painted first and the letters over it, so it does
        // not eat into them.
        if (e.halo) {
            a.set("stroke", "#ffffff").set("stroke-width", "3");
            a.set("stroke-linejoin", "round").set("paint-order", "stroke");
        }
        // Positive angles turn clockwise in SVG because y points down, hence the minus sign. The
        // turn is about the text's own anchor point.
        if (e.rotate != 0)
            a.set("transform",
                  "rotate(" + SvgNumbers({-e.rotate, e.points[0].x, e.points[0].y}) + ')');
        svg.textElement("text", a, e.text);
        break;
    }
    svg.lineEnd();
}

} // namespace

std::string SceneSvg(const Scene& s, const ChartInput& in) {
    platform::StringSink sink;
    SvgWriter svg(sink, SvgAttributes()
                            .set("class", "plan-chart")
                            .number("width", s.width)
                            .number("height", s.height)
                            .numbers("viewBox", {0, 0, s.width, s.height})
                            .set("font-family", std::string(kFontFamily) + ", sans-serif")
                            .set("role", "img"));
    svg.textElement("title", {}, in.title.empty() ? DefaultTitle(in) : in.title);
    svg.lineEnd();
    svg.open("defs");
    svg.open("clipPath", SvgAttributes().set("id", "plot-clip"));
    svg.element("rect", SvgAttributes()
                            .number("x", s.plot.left)
                            .number("y", s.plot.top)
                            .number("width", s.plot.right - s.plot.left)
                            .number("height", s.plot.bottom - s.plot.top));
    svg.close("clipPath");
    svg.close("defs");
    svg.lineEnd();
    svg.element("rect",
                SvgAttributes().set("width", "100%").set("height", "100%").set("fill", "#ffffff"));
    svg.lineEnd();
    std::string open; // the group now open
    // The zoom group consists of two nested g elements and needs two closing tags, the others one.
    auto closeGroup = [&] {
        if (open == "zoom") svg.close("g");
        if (!open.empty()) {
            svg.close("g");
            svg.lineEnd();
        }
    };
    for (const Element& e : s.elements) {
        const std::string group = GroupOf(e.role);
        if (group != open) {
            closeGroup();
            // The clip sits on an outer group, so a transform put on the inner zoom group moves
            // the lines but not the clip rectangle.
            if (group == "zoom") svg.open("g", SvgAttributes().set("clip-path", "url(#plot-clip)"));
            if (!group.empty()) {
                svg.open("g", SvgAttributes().set("id", group));
                svg.lineEnd();
            }
            open = group;
        }
        Write(svg, e, in);
    }
    // The loop closes a group only when another one follows, so the last is still open here.
    closeGroup();
    svg.finish();
    return sink.bytes();
}

} // namespace plan_chart

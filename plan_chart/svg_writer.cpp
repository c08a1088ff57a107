#include "plan_chart/svg_writer.h"

#include "plan_chart/font_metrics.h"

#include <cmath>
#include <cstdio>

namespace plan_chart {

namespace {

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::abs(v) < 0.005 ? 0.0 : v);
    std::string t = buf;
    while (t.back() == '0')
        t.pop_back();
    if (t.back() == '.') t.pop_back();
    return t;
}

// The group each role's elements go into; the page zooms "zoom" and re-ticks "grid" and "axes".
const char* GroupOf(Role r) {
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

void Attr(std::string& o, const char* name, const std::string& value) {
    o += ' ';
    o += name;
    o += "=\"";
    o += value;
    o += '"';
}

void Write(std::string& o, const Element& e, const ChartInput& in) {
    std::string cls = RoleName(e.role);
    if (e.product >= 0) cls += " o" + std::to_string(Order(in.products[std::size_t(e.product)]));
    if (e.vertical) cls += " v";
    switch (e.shape) {
    case Shape::Line:
        o += "<line";
        Attr(o, "class", cls);
        if (e.product >= 0) Attr(o, "data-p", std::to_string(e.product));
        Attr(o, "x1", Num(e.points[0].x));
        Attr(o, "y1", Num(e.points[0].y));
        Attr(o, "x2", Num(e.points[1].x));
        Attr(o, "y2", Num(e.points[1].y));
        Attr(o, "stroke", Hex(e.stroke));
        Attr(o, "stroke-width", Num(e.width));
        if (e.opacity < 1) Attr(o, "stroke-opacity", Num(e.opacity));
        if (e.dashed) Attr(o, "stroke-dasharray", "5 3");
        if (e.role == Role::ProductLine) Attr(o, "vector-effect", "non-scaling-stroke");
        o += "/>\n";
        break;
    case Shape::Area: {
        o += "<rect";
        Attr(o, "class", cls);
        const Point a = e.points[0], b = e.points[1];
        Attr(o, "x", Num(std::min(a.x, b.x)));
        Attr(o, "y", Num(std::min(a.y, b.y)));
        Attr(o, "width", Num(std::abs(b.x - a.x)));
        Attr(o, "height", Num(std::abs(b.y - a.y)));
        if (e.opacity > 0) {
            Attr(o, "fill", Hex(e.fill));
            if (e.opacity < 1) Attr(o, "fill-opacity", Num(e.opacity));
        } else {
            Attr(o, "fill", "none");
        }
        if (e.width > 0) {
            Attr(o, "stroke", Hex(e.stroke));
            Attr(o, "stroke-width", Num(e.width));
            if (e.role == Role::Window) Attr(o, "vector-effect", "non-scaling-stroke");
        }
        o += "/>\n";
        break;
    }
    case Shape::Text:
        o += "<text";
        Attr(o, "class", cls);
        if (e.product >= 0) Attr(o, "data-p", std::to_string(e.product));
        Attr(o, "x", Num(e.points[0].x));
        Attr(o, "y", Num(e.points[0].y));
        Attr(o, "font-size", Num(e.size));
        if (e.bold) Attr(o, "font-weight", "bold");
        if (e.anchor != Anchor::Start)
            Attr(o, "text-anchor", e.anchor == Anchor::Middle ? "middle" : "end");
        Attr(o, "fill", Hex(e.fill));
        if (e.halo) {
            Attr(o, "stroke", "#ffffff");
            Attr(o, "stroke-width", "3");
            Attr(o, "stroke-linejoin", "round");
            Attr(o, "paint-order", "stroke");
        }
        if (e.rotate != 0)
            Attr(o, "transform",
                 "rotate(" + Num(-e.rotate) + " " + Num(e.points[0].x) + " " + Num(e.points[0].y) +
                     ")");
        o += '>';
        o += XmlEscape(e.text);
        o += "</text>\n";
        break;
    }
}

} // namespace

std::string XmlEscape(std::string_view text) {
    std::string o;
    o.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<':
            o += "&lt;";
            break;
        case '>':
            o += "&gt;";
            break;
        case '&':
            o += "&amp;";
            break;
        case '"':
            o += "&quot;";
            break;
        default:
            o += c;
        }
    }
    return o;
}

std::string SceneSvg(const Scene& s, const ChartInput& in) {
    std::string o;
    o.reserve(256 + s.elements.size() * 150);
    o += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"plan-chart\"";
    Attr(o, "width", Num(s.width));
    Attr(o, "height", Num(s.height));
    Attr(o, "viewBox", "0 0 " + Num(s.width) + " " + Num(s.height));
    Attr(o, "font-family", std::string(kFontFamily) + ", sans-serif");
    o += " role=\"img\">\n<title>" + XmlEscape(in.title.empty() ? DefaultTitle(in) : in.title) +
         "</title>\n";
    o += "<defs><clipPath id=\"plot-clip\"><rect";
    Attr(o, "x", Num(s.plot.left));
    Attr(o, "y", Num(s.plot.top));
    Attr(o, "width", Num(s.plot.right - s.plot.left));
    Attr(o, "height", Num(s.plot.bottom - s.plot.top));
    o += "/></clipPath></defs>\n";
    o += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    std::string open; // the group now open
    for (const Element& e : s.elements) {
        const std::string group = GroupOf(e.role);
        if (group != open) {
            if (open == "zoom") o += "</g>";
            if (!open.empty()) o += "</g>\n";
            if (group == "zoom") o += "<g clip-path=\"url(#plot-clip)\">";
            if (!group.empty()) o += "<g id=\"" + group + "\">\n";
            open = group;
        }
        Write(o, e, in);
    }
    if (open == "zoom") o += "</g>";
    if (!open.empty()) o += "</g>\n";
    o += "</svg>\n";
    return o;
}

} // namespace plan_chart

/*
 * Builds the report as one HTML string with its style, data and script written into it. ReportHtml
 * joins the parts in page order: heading and summary, controls, the SVG of the scene, the tables,
 * the ranking after an L.O. search, then the products again as JSON. A table row and its JSON
 * entry are tied by the product's index in in.products, so neither side may renumber entries on
 * its own. Strings placed straight into the markup go through XmlEscape, those in the data through
 * Json; the builders return finished markup that must not be escaped again.
 */
#include "plan_chart/report.h"

#include "plan_chart/svg_writer.h"
#include "platform/formats/byte_sink.h"
#include "platform/formats/svg.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace plan_chart {

namespace {

using platform::XmlEscape;

// The product table shows this many rows at a time.
constexpr std::size_t kPageRows = 250;

// Quotes a text for JSON: a"b becomes "a\"b". Control characters turn into spaces; the unsigned
// cast keeps the bytes of UTF-8 characters, which may be negative as char, out of that branch.
std::string Json(std::string_view text) {
    std::string o = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            o += '\\';
            o += c;
        } else if (c == '<') {
            o += "\\u003c"; // no "</script>" inside the data
        } else if (static_cast<unsigned char>(c) < 0x20) {
            o += ' ';
        } else {
            o += c;
        }
    }
    return o + "\"";
}

// JSON has no infinity or NaN, so such a value becomes null.
std::string JsonNumber(double v) {
    return std::isfinite(v) ? ShortestText(v) : "null";
}

// Values are told apart by position alone: a product is m, n, order, kind, name, level, the four
// line coordinates and the span, 11 places in all, so a change of order here has to be matched
// wherever they are read. A missing level or span is written as null to keep the places.
std::string Data(const Scene& s, const ChartInput& in) {
    std::string o = "{\"plot\":[" + ShortestText(s.plot.left) + "," + ShortestText(s.plot.top) +
                    "," + ShortestText(s.plot.right) + "," + ShortestText(s.plot.bottom) + "]";
    o += ",\"x\":[" + ShortestText(s.x.low) + "," + ShortestText(s.x.high) + "],\"y\":[" +
         ShortestText(s.y.low) + "," + ShortestText(s.y.high) + "]";
    o += ",\"unit\":" + Json(in.unit) + ",\"levels\":" + (in.levels ? "true" : "false");
    o += ",\"clean\":[";
    for (std::size_t i = 0; i < in.clean.size(); ++i)
        o += (i ? ",[" : "[") + ShortestText(in.clean[i].low) + "," +
             ShortestText(in.clean[i].high) + "]";
    o += "],\"products\":[";
    for (std::size_t i = 0; i < in.products.size(); ++i) {
        const Product& p = in.products[i];
        if (i) o += ",\n";
        o += "[" + std::to_string(p.m) + "," + std::to_string(p.n) + "," +
             std::to_string(Order(p)) + "," + Json(p.kind) + "," + Json(p.name) + "," +
             (p.level ? JsonNumber(*p.level) : "null") + "," + JsonNumber(p.line.x0) + "," +
             JsonNumber(p.line.y0) + "," + JsonNumber(p.line.x1) + "," + JsonNumber(p.line.y1);
        if (p.span)
            o += ",[" + ShortestText(p.span->input.low) + "," + ShortestText(p.span->input.high) +
                 "," + ShortestText(p.span->output.low) + "," + ShortestText(p.span->output.high) +
                 "]";
        else
            o += ",null";
        o += "]";
    }
    return o + "]}";
}

// cls goes in unescaped and so has to be a plain class name; the text is escaped.
std::string Cell(const std::string& text, const char* cls = nullptr) {
    return std::string(cls ? "<td class=\"" + std::string(cls) + "\">" : "<td>") + XmlEscape(text) +
           "</td>";
}

std::string SpanText(const Range& r) {
    return ShortestText(r.low) + " – " + ShortestText(r.high);
}

std::string ProductTable(const ChartInput& in) {
    // The products in the filter window first, by order; then the others by order.
    std::vector<std::size_t> rows(in.products.size());
    // Sorts indices and leaves the products where they are, since the index becomes the row's
    // data-p.
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](std::size_t a, std::size_t b) {
        const Product &p = in.products[a], &q = in.products[b];
        // false sorts before true, so a product of order 5 in the window, (false,5), comes before
        // one of order 2 outside it, (true,2). Equal pairs keep the order of in.products through
        // the stable sort.
        return std::make_pair(!p.span, Order(p)) < std::make_pair(!q.span, Order(q));
    });
    const std::string unit = in.unit.empty() ? "" : " (" + XmlEscape(in.unit) + ")";
    std::string o;
    // Up to 250 rows need no pager; with 251 it appears and the last row starts hidden.
    if (rows.size() > kPageRows)
        o += "<p id=\"pager\"><button type=\"button\" class=\"prev\">previous rows</button>"
             "<output>rows 1–" +
             std::to_string(kPageRows) + " of " + std::to_string(rows.size()) +
             "</output><button type=\"button\" class=\"next\">next rows</button></p>\n";
    o += "<table id=\"products\" data-page=\"" + std::to_string(kPageRows) +
         "\"><caption>Products on the chart</caption><thead><tr>"
         "<th>M,N</th><th>order</th><th>kind</th><th>name</th><th>level (dBc)</th>"
         "<th>input in window" +
         unit + "</th><th>output in window" + unit + "</th></tr></thead><tbody>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::size_t i = rows[r];
        const Product& p = in.products[i];
        o += "<tr data-p=\"" + std::to_string(i) + "\" class=\"o" + std::to_string(Order(p)) +
             (p.span ? " in" : "") + "\" tabindex=\"0\"" + (r >= kPageRows ? " hidden" : "") + ">";
        o += Cell(ProductLabel(p), "mn") + Cell(std::to_string(Order(p))) + Cell(p.kind) +
             Cell(p.name) + Cell(p.level ? ShortestText(*p.level) : "");
        // One cell over two columns keeps the row at the seven columns of the heading.
        o += p.span ? Cell(SpanText(p.span->input)) + Cell(SpanText(p.span->output))
                    : "<td colspan=\"2\" class=\"out\">not in the window</td>";
        o += "</tr>\n";
    }
    return o + "</tbody></table>\n";
}

std::string CleanTable(const ChartInput& in) {
    std::string o = "<table id=\"clean\"><caption>Clean bands of the input</caption><thead><tr>"
                    "<th>from</th><th>to</th><th>width</th></tr></thead><tbody>\n";
    if (in.clean.empty()) o += "<tr><td colspan=\"3\">none</td></tr>\n";
    for (const CleanBand& r : in.clean)
        o += "<tr>" + Cell(ShortestText(r.low)) + Cell(ShortestText(r.high)) +
             Cell(ShortestText(r.width)) + "</tr>\n";
    return o + "</tbody></table>\n";
}

// The L.O. search: its ranking as a small plot (the unwanted products in the window, or the
// worst level when the plan has levels, over the L.O.) and as a table, best first.
std::string RankingSection(const ChartInput& in) {
    if (in.ranking.empty()) return "";
    const bool levels = in.levels;
    double loMin = in.ranking[0].lo, loMax = loMin, vMin = 0, vMax = 1;
    bool first = true;
    for (const RankedLo& r : in.ranking) {
        if (!r.wanted) continue;
        loMin = std::min(loMin, r.lo);
        loMax = std::max(loMax, r.lo);
        const double v = levels ? r.worstDbc.value_or(0) : double(r.inWindow);
        // The first wanted entry replaces the 0 to 1 value range, which stays only when no L.O.
        // has a wanted product.
        if (first) vMin = vMax = v;
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
        first = false;
    }
    // Counts are drawn from zero, so that heights can be compared directly.
    if (!levels) vMin = 0;
    // One value all along: the line in the middle of the plot, not on its lower edge.
    if (vMax <= vMin) {
        // Y divides by the range, so it must not be zero. Levels all at -60 give -61 to -59;
        // counts get here only when all are 0, and then run from 0 to 1.
        if (levels) vMin -= 1;
        vMax = vMin + (levels ? 2 : 1);
    }
    // The same for X: a single L.O. gets a range of 1, and its point sits on the left edge.
    if (loMax <= loMin) loMax = loMin + 1;
    const double W = 640, H = 230, L = 56, R = 620, T = 28, B = 190;
    auto X = [&](double lo) { return L + (lo - loMin) / (loMax - loMin) * (R - L); };
    // SVG's y grows downwards, so vMin lands on B, 190, and vMax on T, 28; a value halfway between
    // gives 109.
    auto Y = [&](double v) { return B - (v - vMin) / (vMax - vMin) * (B - T); };
    using platform::SvgAttributes;
    platform::StringSink sink;
    platform::SvgWriter svg(
        sink, SvgAttributes()
                  .set("class", "ranking")
                  .numbers("viewBox", {0, 0, W, H})
                  .number("width", W)
                  .number("height", H)
                  .set("role", "img")
                  .set("aria-label",
                       std::string(levels ? "worst level" : "unwanted products in the window") +
                           " over the L.O.")
                  .set("font-family", "DejaVu Sans, sans-serif")
                  .set("font-size", "11"));
    const double xs = TicStep(loMin, loMax, 8), ys = TicStep(vMin, vMax, 5);
    // Starts at the first whole multiple of the step inside the range: with a step of 5 and vMin
    // at -61, the quotient -12.2 rounds up to -12, which gives -60. The 1e-9 allowances keep a tic
    // that lies on either end when rounding errors push it slightly outside.
    for (double v = std::ceil(vMin / ys - 1e-9) * ys; v <= vMax + ys * 1e-9; v += ys) {
        svg.element("line", SvgAttributes()
                                .number("x1", L)
                                .number("x2", R)
                                .number("y1", Y(v))
                                .number("y2", Y(v))
                                .set("stroke", "#dddddd"));
        svg.textElement(
            "text",
            SvgAttributes().number("x", L - 6).number("y", Y(v) + 4).set("text-anchor", "end"),
            TicText(v, ys));
        svg.lineEnd();
    }
    // Same stepping as for the values, but with labels only; no grid lines are drawn for the L.O.
    for (double v = std::ceil(loMin / xs - 1e-9) * xs; v <= loMax + xs * 1e-9; v += xs) {
        svg.textElement(
            "text",
            SvgAttributes().number("x", X(v)).number("y", B + 16).set("text-anchor", "middle"),
            TicText(v, xs));
        svg.lineEnd();
    }
    svg.element("rect", SvgAttributes()
                            .number("x", L)
                            .number("y", T)
                            .number("width", R - L)
                            .number("height", B - T)
                            .set("fill", "none")
                            .set("stroke", "#222222"));
    svg.lineEnd();
    svg.textElement("text",
                    SvgAttributes()
                        .number("x", (L + R) / 2)
                        .number("y", H - 4)
                        .set("text-anchor", "middle")
                        .set("font-size", "12"),
                    "L.O." + (in.unit.empty() ? "" : " (" + in.unit + ")"));
    svg.lineEnd();
    // Pointers, not copies, so that the best entry can be recognised by its address below. They
    // point into in.ranking, which does not change meanwhile.
    std::vector<const RankedLo*> byLo;
    for (const RankedLo& r : in.ranking)
        if (r.wanted && (!levels || r.worstDbc)) byLo.push_back(&r);
    // The ranking runs best first; the polyline needs rising L.O. values or it would double back
    // on itself.
    std::sort(byLo.begin(), byLo.end(), [](auto a, auto b) { return a->lo < b->lo; });
    std::vector<double> points;
    for (const RankedLo* r : byLo) {
        points.push_back(X(r->lo));
        points.push_back(Y(levels ? *r->worstDbc : double(r->inWindow)));
    }
    svg.element("polyline", SvgAttributes()
                                .set("fill", "none")
                                .set("stroke", "#4477aa")
                                .set("stroke-width", "1.5")
                                .numbers("points", points));
    svg.lineEnd();
    for (const RankedLo* r : byLo) {
        // The best is the ranking's first entry; when that one has no point, no circle is marked.
        const bool best = r == &in.ranking.front();
        svg.open("circle", SvgAttributes()
                               .number("cx", X(r->lo))
                               .number("cy", Y(levels ? *r->worstDbc : double(r->inWindow)))
                               .set("r", best ? "5" : "3")
                               .set("fill", best ? "#cc6677" : "#4477aa"));
        // Browsers show a title child as the tooltip of its circle, which is why the circle is
        // opened and closed around it.
        svg.textElement("title", {}, "L.O. " + ShortestText(r->lo));
        svg.close("circle");
        svg.lineEnd();
    }
    svg.textElement("text", SvgAttributes().number("x", L).number("y", T - 10),
                    levels ? "worst level in the window (dBc)" : "unwanted products in the window");
    svg.lineEnd();
    svg.finish();
    std::string o = "<section id=\"ranking\"><h2>L.O. search</h2>\n" + sink.bytes();
    o += "<table id=\"lo-ranking\"><caption>L.O. values, best first</caption><thead><tr><th>L.O."
         "</th><th>in window</th><th>worst (dBc)</th><th>worst product</th><th>widest clean band"
         "</th></tr></thead><tbody>\n";
    // An L.O. without a single wanted product has no figures to show: one cell spans the other
    // four columns.
    for (const RankedLo& r : in.ranking)
        o += !r.wanted ? "<tr>" + Cell(ShortestText(r.lo)) +
                             "<td colspan=\"4\" class=\"out\">no single wanted product</td></tr>\n"
                       : "<tr>" + Cell(ShortestText(r.lo)) + Cell(std::to_string(r.inWindow)) +
                             Cell(r.worstDbc ? ShortestText(*r.worstDbc) : "") +
                             Cell(r.worstProduct) + Cell(ShortestText(r.widestClean)) + "</tr>\n";
    return o + "</tbody></table>\n</section>\n";
}

// Returns text that is already escaped, ready for the paragraph in the page header.
std::string Summary(const ChartInput& in) {
    const long inWindow = std::count_if(in.products.begin(), in.products.end(),
                                        [](const Product& p) { return bool(p.span); });
    const std::string u = in.unit.empty() ? "" : " " + in.unit;
    std::string t = "L.O. " + ShortestText(in.lo) + u + "; input " + ShortestText(in.input.low) +
                    " – " + ShortestText(in.input.high) + u + ", output " +
                    ShortestText(in.output.low) + " – " + ShortestText(in.output.high) + u +
                    "; orders up to " + std::to_string(in.maxOrder) + "; " +
                    std::to_string(in.products.size()) + " product lines";
    // The count of products with a span is given only when there is a filter window for it to
    // refer to.
    if (in.inputFilter || in.outputFilter)
        t += ", " + std::to_string(inWindow) + " of them in the filter window";
    return XmlEscape(t) + ".";
}

} // namespace

std::string ReportHtml(const Scene& s, const ChartInput& in) {
    const std::string title = in.title.empty() ? DefaultTitle(in) : in.title;
    std::string o = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                    "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                    "<title>" +
                    XmlEscape(title) + "</title>\n<style>\n" + kReportStyle +
                    "</style>\n</head>\n<body>\n";
    o += "<header><h1>" + XmlEscape(title) + "</h1><p>" + Summary(in) + "</p></header>\n";
    o += "<main>\n<section id=\"chart-panel\" aria-label=\"chart\">\n<div class=\"controls\">";
    // The slider starts at 1, so its upper end is held to at least 1 even when maxOrder is 0.
    o += "<label>highest order shown <input type=\"range\" id=\"order\" min=\"1\" max=\"" +
         std::to_string(std::max(in.maxOrder, 1)) + "\" value=\"" +
         std::to_string(std::max(in.maxOrder, 1)) + "\"> <output id=\"order-value\">" +
         std::to_string(in.maxOrder) + "</output></label>";
    if (in.levels) {
        // Rounded down to the slider's whole steps and then held within its range: -62.5 becomes
        // -63, and -150 becomes -120. Without a threshold the slider starts at -120, its lower
        // end.
        const int t = int(std::floor(in.threshold.value_or(-120)));
        o += "<label>levels from <input type=\"range\" id=\"threshold\" min=\"-120\" max=\"0\" "
             "step=\"1\" value=\"" +
             std::to_string(std::clamp(t, -120, 0)) + "\"> <output id=\"threshold-value\">" +
             std::to_string(std::clamp(t, -120, 0)) + "</output> dBc</label>";
    }
    o += "<button type=\"button\" id=\"reset\">whole chart</button></div>\n";
    o += "<p id=\"view-note\"></p>\n";
    o += "<div id=\"chart\" tabindex=\"0\" aria-describedby=\"chart-help\">" + SceneSvg(s, in) +
         "<div id=\"tip\" role=\"status\" hidden></div></div>\n";
    o += "<p id=\"chart-help\" class=\"hint\">Hover or tap a line to see what it is, click it to "
         "find its row. Wheel or pinch to zoom, drag to pan; with the chart focused the arrow "
         "keys pan, + and − zoom, 0 shows the whole chart, Escape clears the selection.</p>\n";
    o += "</section>\n<section id=\"tables\">\n" + ProductTable(in) + CleanTable(in) +
         RankingSection(in) + "</section>\n</main>\n";
    // A browser does not run a script element of this type, it only keeps the text. It stands
    // after the chart and the tables and before the report's script, so all of them are in the
    // page when that script runs.
    o += "<script type=\"application/json\" id=\"plan-data\">" + Data(s, in) + "</script>\n";
    o += "<script>\n" + std::string(kReportScript) + "</script>\n</body>\n</html>\n";
    return o;
}

} // namespace plan_chart

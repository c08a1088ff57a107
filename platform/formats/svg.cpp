/*
 * Builds SVG text in memory and passes it to a byte sink in pieces. Attribute lists are put
 * together first, and the writer appends them with the element text to one buffer, which some
 * methods hand on at once and others when it has passed kPieceLength. Paths and symbols share the
 * point state, so one must be complete before another starts. finish() comes last, since it hands
 * over what is still in the buffer.
 */
#include "platform/formats/svg.h"

#include "platform/formats/decimal.h"

#include <algorithm>

namespace platform {

namespace {
// A path's text is broken into lines of about this many characters.
constexpr std::size_t kLineLength = 100;
// Text is handed on when this much has gathered.
constexpr std::size_t kPieceLength = 65536;
} // namespace

// Each byte is looked at once, so text already escaped is escaped again: "&lt;" becomes
// "&amp;lt;". The single quote passes unchanged, so attribute values have to stand in double
// quotes.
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

std::string SvgNumbers(const std::vector<double>& values, int decimals) {
    std::string o;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) o += ' ';
        AppendNumber(o, values[i], decimals);
    }
    return o;
}

SvgAttributes& SvgAttributes::set(std::string_view name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    text_ += XmlEscape(value);
    text_ += '"';
    return *this;
}

SvgAttributes& SvgAttributes::number(std::string_view name, double value, int decimals) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    AppendNumber(text_, value, decimals);
    text_ += '"';
    return *this;
}

SvgAttributes& SvgAttributes::numbers(std::string_view name, const std::vector<double>& values,
                                      int decimals) {
    return set(name, SvgNumbers(values, decimals));
}

SvgWriter::SvgWriter(ByteSink& out, double widthPt, double heightPt, double viewWidth,
                     double viewHeight)
    : out_(out) {
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n";
    head(SvgAttributes()
             .set("width", SvgNumbers({widthPt}, 1) + "pt")
             .set("height", SvgNumbers({heightPt}, 1) + "pt")
             .numbers("viewBox", {0, 0, viewWidth, viewHeight}, 1));
}

SvgWriter::SvgWriter(ByteSink& out, const SvgAttributes& attributes) : out_(out) {
    head(attributes);
}

void SvgWriter::head(const SvgAttributes& attributes) {
    text_ += "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    text_ += attributes.text();
    text_ += ">\n";
}

void SvgWriter::rect(double width, double height, std::string_view fill) {
    element(
        "rect",
        SvgAttributes().number("width", width, 1).number("height", height, 1).set("fill", fill));
    lineEnd();
}

void SvgWriter::open(std::string_view tag, const SvgAttributes& attributes) {
    text_ += '<';
    text_ += tag;
    text_ += attributes.text();
    text_ += '>';
}

void SvgWriter::close(std::string_view tag) {
    text_ += "</";
    text_ += tag;
    text_ += '>';
    if (text_.size() > kPieceLength) flush();
}

void SvgWriter::element(std::string_view tag, const SvgAttributes& attributes) {
    text_ += '<';
    text_ += tag;
    text_ += attributes.text();
    text_ += "/>";
    if (text_.size() > kPieceLength) flush();
}

void SvgWriter::textElement(std::string_view tag, const SvgAttributes& attributes,
                            std::string_view text) {
    open(tag, attributes);
    text_ += XmlEscape(text);
    close(tag);
}

void SvgWriter::beginGroup(const SvgAttributes& attributes) {
    open("g", attributes);
    lineEnd();
    flush();
}

void SvgWriter::endGroup() {
    text_ += "</g>\n";
}

// Leaves the d attribute open: until endPath() closes it, only moveTo() and lineTo() may add text.
void SvgWriter::beginPath(std::string_view stroke, const std::vector<double>& dashes) {
    text_ += "<path stroke=\"";
    text_ += stroke;
    text_ += '"';
    if (!dashes.empty()) {
        text_ += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            if (i) text_ += ' ';
            // At two decimals a length such as 0.004 would come out as zero, so anything below
            // 0.01 is raised to it.
            AppendNumber(text_, std::max(dashes[i], 0.01), 2);
        }
        text_ += '"';
    }
    text_ += " d=\"";
    lineStart_ = text_.size();
    first_ = true;
}

void SvgWriter::endPath() {
    text_ += "\"/>\n";
    flush();
}

void SvgWriter::symbol(std::string_view id, const std::vector<std::vector<Point>>& strokes) {
    text_ += "<symbol id=\"";
    text_ += id;
    text_ += "\" overflow=\"visible\"><path d=\"";
    lineStart_ = text_.size();
    first_ = true;
    // The last point carries over between strokes, so a stroke's opening move is a step from the
    // end of the one before: after an end at (30, 0), a start at (0, 20) is the step -30, 20.
    for (const std::vector<Point>& stroke : strokes)
        for (std::size_t i = 0; i < stroke.size(); ++i)
            point(i ? 'l' : 'm', stroke[i].tx, stroke[i].ty);
    text_ += "\"/></symbol>\n";
}

void SvgWriter::use(std::string_view id, long long tx, long long ty) {
    text_ += "<use href=\"#";
    text_ += id;
    text_ += "\" x=\"";
    AppendUnits(text_, tx, 10);
    text_ += "\" y=\"";
    AppendUnits(text_, ty, 10);
    text_ += "\"/>\n";
    if (text_.size() > kPieceLength) flush();
}

void SvgWriter::finish() {
    text_ += "</svg>\n";
    flush();
}

// A path starts at its first point; every later point is written as the step from the one
// before, counted from the rounded positions.
void SvgWriter::point(char op, long long tx, long long ty) {
    if (text_.size() - lineStart_ > kLineLength) {
        text_ += '\n';
        lineStart_ = text_.size();
    }
    // The first point is absolute whatever op says, so a path may also begin with lineTo().
    if (first_) {
        text_ += 'M';
        AppendUnits(text_, tx, 10);
        text_ += ' ';
        AppendUnits(text_, ty, 10);
        first_ = false;
    } else {
        text_ += op;
        AppendUnits(text_, tx - lastX_, 10);
        // A minus sign already parts the two numbers: from (100, 200) to (130, 150) the steps are
        // 30 and -50, and no space is written.
        if (ty - lastY_ >= 0) text_ += ' ';
        AppendUnits(text_, ty - lastY_, 10);
    }
    lastX_ = tx, lastY_ = ty;
    if (text_.size() > kPieceLength) flush();
}

void SvgWriter::flush() {
    out_.write(text_);
    // Offsets start over once the buffer is cleared. A lineStart_ left beyond the new end would
    // make the unsigned difference in point() wrap round and break the line too early.
    lineStart_ -= std::min(lineStart_, text_.size());
    text_.clear();
}

} // namespace platform

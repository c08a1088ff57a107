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

SvgWriter::SvgWriter(ByteSink& out, double widthPt, double heightPt, double viewWidth,
                     double viewHeight)
    : out_(out) {
    text_ = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"";
    AppendNumber(text_, widthPt);
    text_ += "pt\" height=\"";
    AppendNumber(text_, heightPt);
    text_ += "pt\" viewBox=\"0 0 ";
    AppendNumber(text_, viewWidth);
    text_ += ' ';
    AppendNumber(text_, viewHeight);
    text_ += "\">\n";
}

void SvgWriter::rect(double width, double height, std::string_view fill) {
    text_ += "<rect width=\"";
    AppendNumber(text_, width);
    text_ += "\" height=\"";
    AppendNumber(text_, height);
    text_ += "\" fill=\"";
    text_ += fill;
    text_ += "\"/>\n";
}

void SvgWriter::beginGroup(std::string_view attributes) {
    text_ += "<g ";
    text_ += attributes;
    text_ += ">\n";
    flush();
}

void SvgWriter::endGroup() {
    text_ += "</g>\n";
}

void SvgWriter::beginPath(std::string_view stroke, const std::vector<double>& dashes) {
    text_ += "<path stroke=\"";
    text_ += stroke;
    text_ += '"';
    if (!dashes.empty()) {
        text_ += " stroke-dasharray=\"";
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            if (i) text_ += ' ';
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
    if (first_) {
        text_ += 'M';
        AppendUnits(text_, tx, 10);
        text_ += ' ';
        AppendUnits(text_, ty, 10);
        first_ = false;
    } else {
        text_ += op;
        AppendUnits(text_, tx - lastX_, 10);
        if (ty - lastY_ >= 0) text_ += ' ';
        AppendUnits(text_, ty - lastY_, 10);
    }
    lastX_ = tx, lastY_ = ty;
    if (text_.size() > kPieceLength) flush();
}

void SvgWriter::flush() {
    out_.write(text_);
    lineStart_ -= std::min(lineStart_, text_.size());
    text_.clear();
}

} // namespace platform

// SVG written as it is made: a whole file (the document of a given size in points over user
// units) or an <svg> element for a page to hold; rectangles, groups, symbols placed by <use>, and
// stroked paths whose points are given in tenths of a user unit, written as steps from the point
// before so that long paths stay short and no rounding error adds up; and any element with its
// attributes and text, escaped. Text is handed to the sink in pieces of a few tens of kilobytes.
#pragma once
#include "platform/formats/byte_sink.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Text with <, >, & and " written as XML entities (fit for element text and attribute values).
std::string XmlEscape(std::string_view text);

// Numbers with at most the given decimals (1 or 2) and no trailing zeros, a space between
// ("0 0 750 495.5"), as a viewBox, a list of points or a transform's arguments are written.
std::string SvgNumbers(const std::vector<double>& values, int decimals = 2);

// The attributes of one element, in the order they are set. Values are escaped as they are set.
class SvgAttributes {
  public:
    SvgAttributes& set(std::string_view name, std::string_view value);
    // value with at most the given decimals (1 or 2) and no trailing zeros.
    SvgAttributes& number(std::string_view name, double value, int decimals = 2);
    // The values as SvgNumbers writes them.
    SvgAttributes& numbers(std::string_view name, const std::vector<double>& values,
                           int decimals = 2);
    // The attributes as written: a space before each.
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

class SvgWriter {
  public:
    // Writes the head: the XML declaration and the <svg> element, widthPt by heightPt points
    // showing the user units from (0, 0) to (viewWidth, viewHeight).
    SvgWriter(ByteSink& out, double widthPt, double heightPt, double viewWidth, double viewHeight);
    // Writes the <svg> element with the attributes given and no XML declaration, for a page to
    // hold inline or a file of its own.
    SvgWriter(ByteSink& out, const SvgAttributes& attributes);
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    // A filled rectangle from (0, 0); fill as "#rrggbb".
    void rect(double width, double height, std::string_view fill);
    // A group with the attributes given, on a line of its own.
    void beginGroup(const SvgAttributes& attributes);
    void endGroup();

    // A path drawn with the stroke colour ("#rrggbb") and dash pattern (user units, down and up
    // lengths in turn; empty for a solid line). A dot is a dash of no length; since some viewers
    // refuse a zero in the pattern, it is written as the least length the file can say.
    void beginPath(std::string_view stroke, const std::vector<double>& dashes);
    // tx, ty in tenths of a user unit.
    void moveTo(long long tx, long long ty) { point('m', tx, ty); }
    void lineTo(long long tx, long long ty) { point('l', tx, ty); }
    void endPath();

    // A symbol: a figure of strokes (each a list of points in tenths of a user unit from the
    // place where it is put) drawn wherever a use() puts it, in the stroke of the use's context.
    struct Point {
        long long tx, ty;
    };
    void symbol(std::string_view id, const std::vector<std::vector<Point>>& strokes);
    // The symbol id put at (tx, ty), tenths of a user unit.
    void use(std::string_view id, long long tx, long long ty);

    // Any element: these write no line ends of their own, so that the caller lays the text out.
    // "<tag attributes>"
    void open(std::string_view tag, const SvgAttributes& attributes = {});
    // "</tag>"
    void close(std::string_view tag);
    // "<tag attributes/>"
    void element(std::string_view tag, const SvgAttributes& attributes);
    // "<tag attributes>text</tag>", the text escaped.
    void textElement(std::string_view tag, const SvgAttributes& attributes, std::string_view text);
    void lineEnd() { text_ += '\n'; }

    // Closes the document and hands the rest to the sink.
    void finish();

  private:
    void head(const SvgAttributes& attributes);
    void point(char op, long long tx, long long ty);
    void flush();

    ByteSink& out_;
    std::string text_;
    std::size_t lineStart_ = 0;
    bool first_ = true;
    long long lastX_ = 0, lastY_ = 0; // tenths of a unit
};

} // namespace platform

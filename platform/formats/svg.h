// SVG files written as they are made: the document of a given size in points over user units,
// rectangles, groups, symbols placed by <use>, and stroked paths whose points are given in tenths
// of a user unit, written as steps from the point before so that long paths stay short and no
// rounding error adds up. Text is handed to the sink in pieces of a few tens of kilobytes.
#pragma once
#include "platform/formats/byte_sink.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SvgWriter {
  public:
    // Writes the head: the XML declaration and the <svg> element, widthPt by heightPt points
    // showing the user units from (0, 0) to (viewWidth, viewHeight).
    SvgWriter(ByteSink& out, double widthPt, double heightPt, double viewWidth, double viewHeight);
    SvgWriter(const SvgWriter&) = delete;
    SvgWriter& operator=(const SvgWriter&) = delete;

    // A filled rectangle from (0, 0); fill as "#rrggbb".
    void rect(double width, double height, std::string_view fill);
    // A group with the attributes given as they stand ("transform=\"...\" fill=\"none\"").
    void beginGroup(std::string_view attributes);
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

    // Closes the document and hands the rest to the sink.
    void finish();

  private:
    void point(char op, long long tx, long long ty);
    void flush();

    ByteSink& out_;
    std::string text_;
    std::size_t lineStart_ = 0;
    bool first_ = true;
    long long lastX_ = 0, lastY_ = 0; // tenths of a unit
};

} // namespace platform

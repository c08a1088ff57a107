/*
 * Draws a recorded plot sheet with cairo and streams it to a file as SVG or PNG. Both writers
 * share one drawing routine and differ in the surface and scale they give it, so the two formats
 * show the same picture. The routine paints the background, switches to plotter coordinates,
 * strokes the pen lines and puts the labels on top. Cairo's status is checked against the output
 * file object, whose close supplies the result for the caller.
 */
#include "platform/devices/plotter7475_render.h"

#include "platform/devices/cairo_output.h"

#include <cairo-svg.h>
#include <cairo.h>
#include <cmath>

namespace platform {

namespace {

// Where plotter (0, 0) lies on the paper: the hard clip limits centred on the sheet.
constexpr double kOffsetX = (kSheetWidth - HpglInterpreter::kClipX) / 2;
constexpr double kOffsetY = (kSheetHeight - HpglInterpreter::kClipY) / 2;
constexpr double kPenWidth = 12; // 0.3 mm

struct Colour {
    double r, g, b;
};

Colour penColour(int pen) {
    static const Colour table[] = {{0, 0, 0},     {0, 0, 0},      {0.85, 0, 0},
                                   {0, 0.6, 0},   {0, 0, 0.85},   {0.75, 0, 0.75},
                                   {0, 0.6, 0.7}, {0.95, 0.5, 0}, {0.5, 0.3, 0.1}};
    // Pens outside 0 to 8 are drawn in the black of entry 0.
    return table[pen >= 0 && pen <= 8 ? pen : 0];
}

// Down and up parts of each line type, in percent of the pattern length.
std::vector<double> dashPattern(int lineType) {
    // The sign is dropped, so -4 dashes like 4. An unknown type gives an empty pattern, which
    // render draws as a solid line.
    switch (std::abs(lineType)) {
    case 1:
        return {0, 100};
    case 2:
        return {50, 50};
    case 3:
        return {70, 30};
    case 4:
        return {80, 10, 0, 10};
    case 5:
        return {70, 10, 10, 10};
    case 6:
        return {50, 10, 10, 10, 10, 10};
    default:
        return {};
    }
}

void render(cairo_t* cr, const PlotSheet& sheet, double scale) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // Plotter coordinates: origin at the lower left of the plotting area, y upwards.
    cairo_translate(cr, kOffsetX, kSheetHeight - kOffsetY);
    // Cairo applies the latest transform to a point first: y is flipped, then the origin is moved,
    // then plotter units become device units.
    cairo_scale(cr, 1, -1);
    // A line is at least one device unit wide. At 100 dpi that is 10.16 plotter units, so 12
    // stays; at the SVG scale it is about 14.1, which replaces 12.
    double width = std::max(kPenWidth, 1.0 / scale);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const PlotStroke& s : sheet.strokes) {
        if (s.points.empty()) continue;
        Colour c = penColour(s.pen);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        if (s.lineType == 0) { // dots at the points plotted only
            for (const PlotPoint& p : s.points) {
                cairo_arc(cr, p.x, p.y, width / 2, 0, 2 * M_PI);
                // Filling after each arc clears the path, so no edge joins one dot to the next.
                cairo_fill(cr);
            }
            continue;
        }
        std::vector<double> dashes;
        if (s.lineType != HpglInterpreter::kSolid)
            for (double d : dashPattern(s.lineType))
                dashes.push_back(d / 100.0 * s.patternLength);
        // An empty list turns dashing off again after a dashed stroke. The lengths of a pattern
        // must not all be zero, or cairo enters its error state.
        cairo_set_dash(cr, dashes.data(), int(dashes.size()), 0);
        // Round caps make the zero-length dashes of types 1 and 4 show as dots.
        cairo_set_line_cap(cr, dashes.empty() ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, s.points[0].x, s.points[0].y);
        for (std::size_t i = 1; i < s.points.size(); ++i)
            cairo_line_to(cr, s.points[i].x, s.points[i].y);
        if (s.points.size() == 1) cairo_rel_line_to(cr, 0, 0);
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const PlotLabel& l : sheet.labels) {
        Colour c = penColour(l.pen);
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        // The glyph is as wide as the character width and its capitals as tall as the height.
        cairo_matrix_t fm;
        // The minus sign sets the letters upright again, since the y axis was flipped above.
        cairo_matrix_init_scale(&fm, l.charWidth / 0.6, -l.charHeight / 0.73);
        cairo_set_font_matrix(cr, &fm);
        cairo_save(cr);
        cairo_translate(cr, l.origin.x, l.origin.y);
        cairo_rotate(cr, std::atan2(l.dirY, l.dirX));
        // Characters are placed one by one on a fixed pitch instead of the font's own advance: a
        // width of 100 puts them at 25, 175 and 325.
        for (std::size_t i = 0; i < l.text.size(); ++i) {
            char s[2] = {l.text[i], 0};
            cairo_move_to(cr, 1.5 * l.charWidth * double(i) + 0.25 * l.charWidth, 0);
            cairo_show_text(cr, s);
        }
        cairo_restore(cr);
    }
}

} // namespace

bool WriteSheetSvg(const PlotSheet& sheet, const std::string& path) {
    OutputFile file(path);
    // The page comes out at 792 x 612 points.
    double pointsPerUnit = 72.0 / 1016.0; // 1016 plotter units per inch
    cairo_surface_t* surf = cairo_svg_surface_create_for_stream(
        writeToOutputFile, &file, kSheetWidth * pointsPerUnit, kSheetHeight * pointsPerUnit);
    if (checkCairo(file, cairo_surface_status(surf))) {
        cairo_t* cr = cairo_create(surf);
        render(cr, sheet, pointsPerUnit);
        checkCairo(file, cairo_status(cr));
        cairo_destroy(cr);
        // Finishing writes out the rest of the document, so it has to come before the last status
        // check and while the file is still open.
        cairo_surface_finish(surf);
        checkCairo(file, cairo_surface_status(surf));
    }
    cairo_surface_destroy(surf);
    return file.close();
}

bool WriteSheetPng(const PlotSheet& sheet, const std::string& path, double dotsPerInch) {
    OutputFile file(path);
    double scale = dotsPerInch / 1016.0;
    // The default of 100 dots per inch gives 1100 x 850 pixels.
    int w = int(std::lround(kSheetWidth * scale)), h = int(std::lround(kSheetHeight * scale));
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    if (checkCairo(file, cairo_surface_status(surf))) {
        cairo_t* cr = cairo_create(surf);
        render(cr, sheet, scale);
        bool drawn = checkCairo(file, cairo_status(cr));
        cairo_destroy(cr);
        // The image is encoded only after drawing succeeded.
        if (drawn)
            checkCairo(file, cairo_surface_write_to_png_stream(surf, writeToOutputFile, &file));
    }
    cairo_surface_destroy(surf);
    return file.close();
}

} // namespace platform

// Fontconfig, which cairo loads for the labels, keeps its configuration until the process ends;
// the leak checker of the sanitizer builds is told so.
extern "C" __attribute__((weak, used)) const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

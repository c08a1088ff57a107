/*
 * Draws a Scene with cairo and returns the PDF or PNG as a string of bytes. ScenePdf and ScenePng
 * load the library, make a surface and a context scaled from scene units, and let DrawScene paint
 * the elements in list order; Finish then closes both objects and returns the bytes or an error.
 * The helpers share the function table api without checking it, so LoadCairo has to succeed before
 * they run. cairo keeps an error in its own objects, so the drawing calls are not checked one by
 * one.
 */
#include "plan_chart/cairo_writer.h"

#include "plan_chart/font_metrics.h"
#include "platform/core/host_library.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>

#if defined(__SANITIZE_ADDRESS__)
// fontconfig, which cairo asks for the font, keeps its configuration for the life of the process
// and never frees it; the leak checker of sanitizer builds is told so (and nothing else).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace plan_chart {

namespace {

// cairo is loaded at the first chart drawn, so that runs without one do not load it and the
// libraries it brings (fontconfig, freetype, pixman, X11, ...) at their start.
// clang-format off
#define CAIRO_FUNCTIONS(F) \
    F(cairo_clip) F(cairo_create) F(cairo_destroy) F(cairo_fill) F(cairo_fill_preserve) \
    F(cairo_font_options_create) F(cairo_font_options_destroy) \
    F(cairo_font_options_set_antialias) F(cairo_font_options_set_hint_metrics) \
    F(cairo_font_options_set_hint_style) F(cairo_image_surface_create) F(cairo_line_to) \
    F(cairo_move_to) F(cairo_new_path) F(cairo_paint) F(cairo_pdf_surface_create_for_stream) \
    F(cairo_rectangle) F(cairo_restore) F(cairo_rotate) F(cairo_save) F(cairo_scale) \
    F(cairo_select_font_face) \
    F(cairo_set_dash) F(cairo_set_font_options) F(cairo_set_font_size) F(cairo_set_line_cap) \
    F(cairo_set_line_join) F(cairo_set_line_width) F(cairo_set_source_rgb) \
    F(cairo_set_source_rgba) F(cairo_show_page) F(cairo_show_text) F(cairo_status) \
    F(cairo_status_to_string) F(cairo_stroke) F(cairo_stroke_preserve) F(cairo_surface_destroy) \
    F(cairo_surface_finish) F(cairo_surface_flush) F(cairo_surface_status) \
    F(cairo_surface_write_to_png_stream) F(cairo_text_path) F(cairo_translate)
// clang-format on
struct Cairo {
    static constexpr const char* kSoname = "libcairo.so.2";
    SPUR_HOST_FUNCTIONS(CAIRO_FUNCTIONS)
};
const Cairo* api = nullptr;

// False, with what failed in error, when cairo cannot be had.
bool LoadCairo(std::string& error) {
    std::string why;
    api = platform::hostLibrary<Cairo>(why);
    if (!api) error = why;
    return api != nullptr;
}

// The PDF page: a scene unit is this many points (the chart 10.4 by 6.9 inches).
constexpr double kPdfScale = 0.75;

// cairo hands over its output in pieces. closure must point to a string that outlives the surface,
// because a PDF surface still writes while it is being finished.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void Source(cairo_t* c, Colour col, double alpha = 1) {
    api->cairo_set_source_rgba(c, col.r / 255.0, col.g / 255.0, col.b / 255.0, alpha);
}

void Draw(cairo_t* c, const Element& e) {
    switch (e.shape) {
    case Shape::Line: {
        const double dash[] = {5, 3};
        // A count of 0 turns dashing off, which also clears a pattern left by an earlier element.
        // The lengths are in scene units, so a dash of 5 is 3.75 points on the PDF page.
        api->cairo_set_dash(c, dash, e.dashed ? 2 : 0, 0);
        api->cairo_set_line_width(c, e.width);
        api->cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
        api->cairo_move_to(c, e.points[0].x, e.points[0].y);
        api->cairo_line_to(c, e.points[1].x, e.points[1].y);
        Source(c, e.stroke, e.opacity);
        api->cairo_stroke(c);
        break;
    }
    case Shape::Area: {
        const Point a = e.points[0], b = e.points[1];
        // The two points may be any opposite corners: (8,2) and (3,6) give a rectangle at (3,2), 5
        // wide and 4 high.
        api->cairo_rectangle(c, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x),
                             std::abs(b.y - a.y));
        if (e.opacity > 0) {
            Source(c, e.fill, e.opacity);
            api->cairo_fill_preserve(c);
        }
        if (e.width > 0) {
            api->cairo_set_dash(c, nullptr, 0, 0);
            api->cairo_set_line_width(c, e.width);
            Source(c, e.stroke);
            api->cairo_stroke(c);
        }
        // Without an outline the rectangle is still the current path and would be stroked along
        // with the next line.
        api->cairo_new_path(c);
        break;
    }
    case Shape::Text: {
        api->cairo_select_font_face(c, kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                    e.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        api->cairo_set_font_size(c, e.size);
        const double w = TextWidth(e.text, e.size, e.bold);
        // The shift runs along the baseline, because it is applied after the rotation: a
        // middle-anchored text 40 wide starts at -20, an end-anchored one at -40.
        const double shift = e.anchor == Anchor::Start ? 0 : e.anchor == Anchor::Middle ? w / 2 : w;
        api->cairo_save(c);
        api->cairo_translate(c, e.points[0].x, e.points[0].y);
        // With y growing downwards cairo turns clockwise for a positive angle, so the minus sign
        // makes a rotate of 90 read upwards.
        api->cairo_rotate(c, -e.rotate * M_PI / 180);
        if (e.halo) { // the outline under the text
            api->cairo_move_to(c, -shift, 0);
            api->cairo_text_path(c, e.text.c_str());
            api->cairo_set_dash(c, nullptr, 0, 0);
            // Half of the 3 units falls outside the glyph outlines; the inner half is covered by
            // the text drawn afterwards. The stroke uses up the path and with it the current
            // point, hence the second move below.
            api->cairo_set_line_width(c, 3);
            api->cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            api->cairo_set_source_rgb(c, 1, 1, 1);
            api->cairo_stroke(c);
        }
        // As text, so that the PDF can be searched and copied from.
        api->cairo_move_to(c, -shift, 0);
        Source(c, e.fill);
        api->cairo_show_text(c, e.text.c_str());
        api->cairo_restore(c);
        break;
    }
    }
}

void DrawScene(cairo_t* c, const Scene& s) {
    cairo_font_options_t* o = api->cairo_font_options_create();
    api->cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    api->cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    api->cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
    api->cairo_set_font_options(c, o);
    api->cairo_font_options_destroy(o);
    api->cairo_set_source_rgb(c, 1, 1, 1);
    api->cairo_paint(c);
    // True while a save with the plot's clip is open. Neighbouring in-plot elements share it: for
    // product line, window, text there is one save before the line and one restore before the
    // text.
    bool clipped = false;
    for (const Element& e : s.elements) {
        const bool inPlot = e.role == Role::ProductLine || e.role == Role::Window;
        if (inPlot != clipped) {
            if (inPlot) {
                api->cairo_save(c);
                api->cairo_rectangle(c, s.plot.left, s.plot.top, s.plot.right - s.plot.left,
                                     s.plot.bottom - s.plot.top);
                api->cairo_clip(c);
            } else {
                api->cairo_restore(c);
            }
            clipped = inPlot;
        }
        Draw(c, e);
    }
    if (clipped) api->cairo_restore(c);
}

// Takes over both references and releases them on either outcome. The context's status is read
// before it is destroyed, the surface's only after finishing, since finishing writes the rest of a
// PDF and can itself fail.
std::string Finish(cairo_t* c, cairo_surface_t* surface, std::string& bytes, std::string& error) {
    cairo_status_t status = api->cairo_status(c);
    api->cairo_destroy(c);
    api->cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = api->cairo_surface_status(surface);
    api->cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cairo: ") + api->cairo_status_to_string(status);
        return {};
    }
    return std::move(bytes);
}

} // namespace

std::string ScenePdf(const Scene& s, std::string& error) {
    if (!LoadCairo(error)) return {};
    std::string bytes;
    cairo_surface_t* surface = api->cairo_pdf_surface_create_for_stream(
        Append, &bytes, s.width * kPdfScale, s.height * kPdfScale);
    cairo_t* c = api->cairo_create(surface);
    api->cairo_scale(c, kPdfScale, kPdfScale);
    DrawScene(c, s);
    api->cairo_show_page(c);
    return Finish(c, surface, bytes, error);
}

std::string ScenePng(const Scene& s, double scale, std::string& error) {
    if (!LoadCairo(error)) return {};
    // Rounded to whole pixels: 333 units at a scale of 1.5 give 499.5, so 500.
    cairo_surface_t* surface = api->cairo_image_surface_create(
        CAIRO_FORMAT_RGB24, int(std::lround(s.width * scale)), int(std::lround(s.height * scale)));
    cairo_t* c = api->cairo_create(surface);
    api->cairo_scale(c, scale, scale);
    DrawScene(c, s);
    std::string bytes;
    api->cairo_surface_flush(surface);
    // A drawing error is caught here, before any encoding. When the encoding fails, what it had
    // already put in bytes is dropped with the string.
    cairo_status_t status = api->cairo_status(c);
    if (status == CAIRO_STATUS_SUCCESS)
        status = api->cairo_surface_write_to_png_stream(surface, Append, &bytes);
    if (status != CAIRO_STATUS_SUCCESS) {
        api->cairo_destroy(c);
        api->cairo_surface_destroy(surface);
        error = std::string("cairo: ") + api->cairo_status_to_string(status);
        return {};
    }
    return Finish(c, surface, bytes, error);
}

} // namespace plan_chart

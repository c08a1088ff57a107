#include "platform/devices/printout_files.h"

#include "platform/devices/cairo_output.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>

namespace platform {

namespace {

constexpr double kSheetLengthInches = double(EpsonFx::kSheetLength) / EpsonFx::kUnitsDown;
constexpr double kPointsPerInch = 72;
// Dots are stroked in groups, so that no path grows without bound.
constexpr std::size_t kDotsPerStroke = 4096;

// Draws the sheet with cairo's unit being one inch times scale. On a surface of alpha alone
// (a grey picture) the paper is opaque and the dots are cleared out of it.
void drawSheet(cairo_t* cr, const PrintedSheet& sheet, double scale, bool alphaOnly) {
    cairo_save(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, 0, 0, 0);
    if (alphaOnly) cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // A round cap on a sub-path of no length is a round dot of the line's width.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, EpsonFx::kDotDiameterInches);
    const double radius = EpsonFx::kDotDiameterInches / 2;
    std::size_t inPath = 0;
    for (const PrintedDot& d : sheet.dots) {
        const double x = kPrintoutLeftMarginInches + double(d.x) / EpsonFx::kUnitsAcross + radius;
        const double y = double(d.y) / EpsonFx::kUnitsDown + radius;
        cairo_move_to(cr, x, y);
        cairo_close_path(cr);
        if (++inPath == kDotsPerStroke) {
            cairo_stroke(cr);
            inPath = 0;
        }
    }
    if (inPath) cairo_stroke(cr);
    cairo_restore(cr);
}

} // namespace

bool writePrintedSheetPng(const PrintedSheet& sheet, const std::string& path, double dotsPerInch) {
    const int w = int(std::lround(kPrintoutSheetWidthInches * dotsPerInch));
    const int h = int(std::lround(kSheetLengthInches * dotsPerInch));
    // Black on white needs one grey channel: cairo writes an alpha-only surface as a grey PNG.
    return writePngPicture(path, CAIRO_FORMAT_A8, w, h,
                           [&](cairo_t* cr) { drawSheet(cr, sheet, dotsPerInch, true); });
}

struct PrintoutFiles::Pdf {
    explicit Pdf(const std::string& path) : file(path) {}
    OutputFile file;
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
};

PrintoutFiles::PrintoutFiles(std::string folder, std::string name)
    : folder_(std::move(folder)), name_(std::move(name)) {}

PrintoutFiles::~PrintoutFiles() {
    finish();
}

std::string PrintoutFiles::pdfPath() const {
    return outputPath(folder_, name_ + ".pdf");
}

std::string PrintoutFiles::pngPath(int sheet) const {
    return outputPath(folder_, name_ + "-" + std::to_string(sheet) + ".png");
}

void PrintoutFiles::sheet(const PrintedSheet& s) {
    writePrintedSheetPng(s, pngPath(s.number));
    if (!pdf_) {
        pdf_ = std::make_unique<Pdf>(pdfPath());
        pdf_->surface = cairo_pdf_surface_create_for_stream(
            writeToOutputFile, &pdf_->file, kPrintoutSheetWidthInches * kPointsPerInch,
            kSheetLengthInches * kPointsPerInch);
        pdf_->cr = cairo_create(pdf_->surface);
    }
    drawSheet(pdf_->cr, s, kPointsPerInch, false);
    cairo_show_page(pdf_->cr);
}

void PrintoutFiles::finish() {
    if (!pdf_) return;
    checkCairo(pdf_->file, cairo_status(pdf_->cr));
    cairo_destroy(pdf_->cr);
    cairo_surface_finish(pdf_->surface);
    checkCairo(pdf_->file, cairo_surface_status(pdf_->surface));
    cairo_surface_destroy(pdf_->surface);
    pdf_->file.close();
    pdf_.reset();
}

} // namespace platform

#include "platform/devices/printout_files.h"

#include "platform/core/output_file.h"
#include "platform/devices/file_sink.h"
#include "platform/formats/deflate.h"
#include "platform/formats/pdf.h"
#include "platform/formats/png.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

constexpr double kSheetLengthInches = double(EpsonFx::kSheetLength) / EpsonFx::kUnitsDown;
constexpr double kPointsPerInch = 72;

// Where a dot's centre lies on the sheet, in inches from its top left corner.
double DotCentreX(const PrintedDot& d) {
    return kPrintoutLeftMarginInches + double(d.x) / EpsonFx::kUnitsAcross +
           EpsonFx::kDotDiameterInches / 2;
}
double DotCentreY(const PrintedDot& d) {
    return double(d.y) / EpsonFx::kUnitsDown + EpsonFx::kDotDiameterInches / 2;
}

// How much of each pixel around it a round dot covers (0 none, 255 all), for one place of its
// centre within a pixel: the square of size x size pixels from the pixel left of and above the
// centre by the dot's radius and one more.
struct DotMask {
    int size = 0;
    std::vector<uint8_t> cover;
};

constexpr int kPlaces = 64;  // places of a centre within a pixel, each way
constexpr int kSamples = 16; // samples of a pixel, each way, for its coverage

DotMask MakeMask(double radius, double fracX, double fracY) {
    DotMask m;
    m.size = int(std::ceil(2 * radius)) + 2;
    m.cover.resize(std::size_t(m.size) * m.size);
    // The centre, from the mask's top left corner.
    const double cx = fracX + std::floor(radius) + 1, cy = fracY + std::floor(radius) + 1;
    for (int j = 0; j < m.size; ++j)
        for (int i = 0; i < m.size; ++i) {
            int in = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = i + (sx + 0.5) / kSamples - cx;
                    const double dy = j + (sy + 0.5) / kSamples - cy;
                    if (dx * dx + dy * dy <= radius * radius) ++in;
                }
            m.cover[std::size_t(j) * m.size + i] =
                uint8_t((in * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return m;
}

// v (0 <= v < 2^31) to the nearest integer, a half away from zero: what std::lround makes of it,
// without a call for each of a page's tens of thousands of dots.
int RoundHalfUp(double v) {
    const int whole = int(v);
    return v - whole >= 0.5 ? whole + 1 : whole;
}

// A dot as placed in the picture: the mask's top left pixel and which mask.
struct PlacedDot {
    int top, left;
    int mask;
};

// Rows of the picture made in bands, so that a sheet of any resolution takes little memory.
constexpr int kBandRows = 32;

std::string SheetPng(const PrintedSheet& sheet, double dotsPerInch) {
    const int w = int(std::lround(kPrintoutSheetWidthInches * dotsPerInch));
    const int h = int(std::lround(kSheetLengthInches * dotsPerInch));
    const double radius = EpsonFx::kDotDiameterInches / 2 * dotsPerInch;
    const int offset = int(std::floor(radius)) + 1; // centre's pixel to the mask's corner

    std::vector<int> maskOfPlace(kPlaces * kPlaces, -1);
    std::vector<DotMask> masks;
    std::vector<PlacedDot> placed(sheet.dots.size());
    // Placed in the order of their tops (and as they came for the same top), counted first: no
    // top lies above row -1, and dots below the picture, never drawn, are counted together.
    std::vector<std::size_t> atTop(std::size_t(h) + 2, 0);
    const auto topSlot = [&](int top) { return std::size_t(std::clamp(top + 1, 0, h + 1)); };
    for (std::size_t i = 0; i < sheet.dots.size(); ++i) {
        const PrintedDot& d = sheet.dots[i];
        const double x = DotCentreX(d) * dotsPerInch, y = DotCentreY(d) * dotsPerInch;
        const double px = std::floor(x), py = std::floor(y);
        const int fx = std::min(kPlaces - 1, RoundHalfUp((x - px) * kPlaces));
        const int fy = std::min(kPlaces - 1, RoundHalfUp((y - py) * kPlaces));
        int& mask = maskOfPlace[std::size_t(fx * kPlaces + fy)];
        if (mask < 0) {
            mask = int(masks.size());
            masks.push_back(MakeMask(radius, double(fx) / kPlaces, double(fy) / kPlaces));
        }
        placed[i] = {int(py) - offset, int(px) - offset, mask};
        ++atTop[topSlot(placed[i].top)];
    }
    for (std::size_t t = 1; t < atTop.size(); ++t)
        atTop[t] += atTop[t - 1];
    std::vector<PlacedDot> sorted(placed.size());
    for (std::size_t i = placed.size(); i-- > 0;)
        sorted[--atTop[topSlot(placed[i].top)]] = placed[i];
    placed.swap(sorted);
    const int size = masks.empty() ? 0 : masks.front().size;

    // The paper is white; where dots overlap, each darkens what the others left.
    return EncodePaperPng(w, h, kBandRows, [&](int top, int rows, uint8_t* band) {
        auto k = std::partition_point(placed.begin(), placed.end(),
                                      [&](const PlacedDot& p) { return p.top + size <= top; });
        if (k == placed.end() || k->top >= top + rows) return false; // no dot in these rows
        std::fill(band, band + std::size_t(w) * rows, uint8_t(255));
        for (; k != placed.end() && k->top < top + rows; ++k) {
            const PlacedDot& p = *k;
            const DotMask& m = masks[std::size_t(p.mask)];
            const int j0 = std::max(0, top - p.top), j1 = std::min(m.size, top + rows - p.top);
            const int i0 = std::max(0, -p.left), i1 = std::min(m.size, w - p.left);
            for (int j = j0; j < j1; ++j) {
                uint8_t* out = band + std::size_t(p.top + j - top) * w + p.left;
                const uint8_t* cover = &m.cover[std::size_t(j) * m.size];
                for (int i = i0; i < i1; ++i)
                    if (cover[i]) out[i] = uint8_t((out[i] * (255 - cover[i]) + 127) / 255);
            }
        }
        return true;
    });
}

// The drawing of a sheet as a PDF page: the white paper, then each dot a zero-length path with
// a round cap as wide as a pin. Coordinates are in 1/2160 inch from the top left corner, in
// which every dot's centre is a whole number: the margin and half a pin are 540 and 15 units,
// a step across 3 and a step down 10.
constexpr int kPdfUnitsPerInch = 2160;
constexpr long kPdfPerUnitAcross = kPdfUnitsPerInch / EpsonFx::kUnitsAcross;
constexpr long kPdfPerUnitDown = kPdfUnitsPerInch / EpsonFx::kUnitsDown;
constexpr long kPdfDotWidth = kPdfUnitsPerInch / 72;
constexpr long kPdfMargin = long(kPrintoutLeftMarginInches * kPdfUnitsPerInch);
static_assert(kPdfPerUnitAcross * EpsonFx::kUnitsAcross == kPdfUnitsPerInch &&
              kPdfPerUnitDown * EpsonFx::kUnitsDown == kPdfUnitsPerInch &&
              kPdfDotWidth * 72 == kPdfUnitsPerInch && EpsonFx::kDotDiameterInches == 1.0 / 72 &&
              kPdfMargin == kPrintoutLeftMarginInches * kPdfUnitsPerInch && kPdfDotWidth % 2 == 0);

// The page's content, compressed.
std::string PageContent(const PrintedSheet& sheet, std::string& failure) {
    DeflatedText c;
    c.put("1 1 1 rg 0 0 612 792 re f\n0 0 0 RG 1 J\n");
    c.put("0.0333333333 0 0 -0.0333333333 0 792 cm\n"); // 72 / 2160, the top left corner
    c.put(std::to_string(kPdfDotWidth) + " w\n");
    for (const PrintedDot& d : sheet.dots) {
        constexpr std::size_t kMostLine = 2 * 20 + 6; // "1548 7305 m h\n"
        char* out = c.room(kMostLine);
        char* const end = out + kMostLine;
        out = std::to_chars(out, end, kPdfMargin + kPdfDotWidth / 2 + kPdfPerUnitAcross * d.x).ptr;
        *out++ = ' ';
        out = std::to_chars(out, end, kPdfDotWidth / 2 + kPdfPerUnitDown * long(d.y)).ptr;
        std::memcpy(out, " m h\n", 5);
        c.added(out + 5);
    }
    c.put("S\n");
    std::string content = c.finish();
    failure = c.error();
    return content;
}

} // namespace

bool writePrintedSheetPng(const PrintedSheet& sheet, const std::string& path, double dotsPerInch) {
    OutputFile file(path);
    const std::string png = SheetPng(sheet, dotsPerInch);
    if (png.empty())
        file.fail("the picture could not be encoded");
    else
        file.write(png);
    return file.close();
}

// The PDF is written as its pages come: object 1 the catalogue and 2 the page tree, both at the
// end, then for each page its page object and its content.
struct PrintoutFiles::Pdf {
    explicit Pdf(const std::string& path)
        : file(path), sink(file), writer(sink, "\xb5\xed\xae\xfb") {}
    OutputFile file;
    FileSink sink;
    PdfWriter writer;
    std::vector<int> pages; // the page objects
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
    // The page's content is made on a thread of its own while the picture is drawn (here when
    // there is no thread to be had); the files are written in the same order either way.
    std::string failure;
    const auto makeContent = [&s, &failure] { return PageContent(s, failure); };
    std::future<std::string> made;
    try {
        made = std::async(std::launch::async, makeContent);
    } catch (const std::system_error&) {
        made = std::async(std::launch::deferred, makeContent);
    }
    writePrintedSheetPng(s, pngPath(s.number));
    if (!pdf_) pdf_ = std::make_unique<Pdf>(pdfPath());
    const int page = 3 + 2 * int(pdf_->pages.size());
    pdf_->pages.push_back(page);
    char box[64];
    std::snprintf(box, sizeof box, "[0 0 %g %g]", kPrintoutSheetWidthInches * kPointsPerInch,
                  kSheetLengthInches * kPointsPerInch);
    // The screen dumps print the picture turned a quarter (its left edge along the top of the
    // sheet): a viewer turns the page back a quarter, so that it opens upright; the sheet itself
    // is as printed.
    pdf_->writer.object(page, "<< /Type /Page /Parent 2 0 R /MediaBox " + std::string(box) +
                                  " /Rotate 270 /Contents " + std::to_string(page + 1) +
                                  " 0 R /Resources << >> >>");
    const std::string content = made.get();
    if (!failure.empty()) pdf_->sink.fail(failure);
    pdf_->writer.compressedStream(page + 1, content);
}

void PrintoutFiles::finish() {
    if (!pdf_) return;
    Pdf& pdf = *pdf_;
    std::string kids;
    for (int p : pdf.pages)
        kids += std::to_string(p) + " 0 R ";
    pdf.writer.object(2, "<< /Type /Pages /Kids [ " + kids + "] /Count " +
                             std::to_string(pdf.pages.size()) + " >>");
    pdf.writer.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.writer.finish(1);
    pdf.file.close();
    pdf_.reset();
}

} // namespace platform

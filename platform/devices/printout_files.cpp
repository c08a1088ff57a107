#include "platform/devices/printout_files.h"

#include "platform/core/output_file.h"
#include "platform/devices/file_sink.h"
#include "platform/formats/deflate.h"
#include "platform/formats/pdf.h"
#include "platform/formats/png.h"
#include "platform/formats/workers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string_view>
#include <system_error>
#include <utility>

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
    const DotMask* mask;
};

// Rows of the picture made in bands, so that a sheet of any resolution takes little memory.
constexpr int kBandRows = 32;
// Pieces of the picture made at once, at most.
constexpr int kMostPieceJobs = 12;

// A sheet's picture, made while the sheet is printed: its dots are placed as they come, and each
// piece of its rows is drawn and compressed on a thread of the pool once no dot still to come
// can reach it; the pieces left when the sheet comes out are made then. The file is the same
// whenever the pieces were made.
class SheetPicture {
  public:
    explicit SheetPicture(double dotsPerInch)
        : dotsPerInch_(dotsPerInch),
          width_(int(std::lround(kPrintoutSheetWidthInches * dotsPerInch))),
          height_(int(std::lround(kSheetLengthInches * dotsPerInch))),
          radius_(EpsonFx::kDotDiameterInches / 2 * dotsPerInch),
          offset_(int(std::floor(radius_)) + 1), size_(int(std::ceil(2 * radius_)) + 2),
          maskOfPlace_(kPlaces * kPlaces, nullptr), png_(width_, height_, kBandRows),
          pieces_(std::size_t(png_.pieces())), jobs_(kMostPieceJobs) {
        for (int k = 0; k < png_.pieces(); ++k)
            tops_.push_back(png_.top(k));
    }

    // The next dot of the sheet, in the order they were printed.
    void add(const PrintedDot& d) {
        const PlacedDot p = place(d);
        // The pieces whose rows it reaches; a dot wholly above or below the picture is not drawn.
        const int first = std::max(p.top, 0), last = std::min(p.top + size_, height_) - 1;
        if (first > last) return;
        for (std::size_t k = PieceOf(first); k < pieces_.size() && tops_[k] <= last; ++k) {
            if (pieces_[k].started)
                spoiled_ = true; // a dot where none should come any more: made again at the end
            else
                pieces_[k].dots.push_back(p);
        }
    }

    // No dot still to come lies above y (in 1/216 inch down the sheet): the pieces above the
    // highest pixel such a dot could reach are made now.
    void nothingAbove(int y) {
        const int reach = place({0, y}).top;
        while (next_ < pieces_.size() && png_.end(int(next_)) <= reach)
            start(next_++);
    }

    // The file, once every dot has been added; empty when it could not be made.
    std::string finish() {
        while (next_ < pieces_.size())
            start(next_++);
        try {
            jobs_.close();
        } catch (...) {
            return {};
        }
        return png_.join();
    }

    // True when a dot came for a piece already made: the picture is wrong, to be made again.
    bool spoiled() const { return spoiled_; }

  private:
    struct Piece {
        std::vector<PlacedDot> dots; // in the order they came
        bool started = false;
    };

    PlacedDot place(const PrintedDot& d) {
        const double x = DotCentreX(d) * dotsPerInch_, y = DotCentreY(d) * dotsPerInch_;
        const double px = std::floor(x), py = std::floor(y);
        const int fx = std::min(kPlaces - 1, RoundHalfUp((x - px) * kPlaces));
        const int fy = std::min(kPlaces - 1, RoundHalfUp((y - py) * kPlaces));
        const DotMask*& mask = maskOfPlace_[std::size_t(fx * kPlaces + fy)];
        if (!mask)
            mask =
                &masks_.emplace_back(MakeMask(radius_, double(fx) / kPlaces, double(fy) / kPlaces));
        return {int(py) - offset_, int(px) - offset_, mask};
    }

    std::size_t PieceOf(int row) const {
        return std::size_t(std::upper_bound(tops_.begin(), tops_.end(), row) - tops_.begin() - 1);
    }

    void start(std::size_t k) {
        pieces_[k].started = true;
        jobs_.push([this, k] { make(k); });
    }

    // Piece k: its dots in the order of their tops (and as they came for the same top); where
    // dots overlap, each darkens what the others left on the white paper.
    void make(std::size_t k) {
        std::vector<PlacedDot>& dots = pieces_[k].dots;
        if (dots.empty()) {
            png_.makeBlank(int(k));
            return;
        }
        std::stable_sort(dots.begin(), dots.end(),
                         [](const PlacedDot& a, const PlacedDot& b) { return a.top < b.top; });
        const int w = width_, size = size_;
        png_.make(int(k), [&](int top, int rows, uint8_t* band) {
            auto i = std::partition_point(dots.begin(), dots.end(),
                                          [&](const PlacedDot& p) { return p.top + size <= top; });
            if (i == dots.end() || i->top >= top + rows) return false; // no dot in these rows
            std::fill(band, band + std::size_t(w) * rows, uint8_t(255));
            for (; i != dots.end() && i->top < top + rows; ++i) {
                const PlacedDot& p = *i;
                const DotMask& m = *p.mask;
                const int j0 = std::max(0, top - p.top), j1 = std::min(m.size, top + rows - p.top);
                const int i0 = std::max(0, -p.left), i1 = std::min(m.size, w - p.left);
                for (int j = j0; j < j1; ++j) {
                    uint8_t* out = band + std::size_t(p.top + j - top) * w + p.left;
                    const uint8_t* cover = &m.cover[std::size_t(j) * m.size];
                    for (int c = i0; c < i1; ++c)
                        if (cover[c]) out[c] = uint8_t((out[c] * (255 - cover[c]) + 127) / 255);
                }
            }
            return true;
        });
        std::vector<PlacedDot>().swap(dots);
    }

    double dotsPerInch_;
    int width_, height_;
    double radius_;
    int offset_; // from a dot centre's pixel to its mask's corner
    int size_;   // of every mask, each way
    std::vector<const DotMask*> maskOfPlace_;
    std::deque<DotMask> masks_; // where they were made, for the pieces being made meanwhile
    PaperPng png_;
    std::vector<int> tops_; // of the pieces
    std::vector<Piece> pieces_;
    std::size_t next_ = 0; // the first piece not yet started
    bool spoiled_ = false;
    WorkQueue jobs_; // last: its work ends before the rest goes
};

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

// A page's content, made as its dots come: its lines in parts of a fixed number of dots, each
// part formatted and compressed on a thread of the pool as soon as its dots have come, beside the
// others, and the parts joined into one stream at the end. The parts depend on the dots alone, so
// that a page is the same however its dots were handed over.
class PageText {
  public:
    void add(const std::vector<PrintedDot>& dots) {
        for (std::size_t at = 0; at < dots.size();) {
            const std::size_t n = std::min(kPartDots - waiting_.size(), dots.size() - at);
            waiting_.insert(waiting_.end(), dots.begin() + std::ptrdiff_t(at),
                            dots.begin() + std::ptrdiff_t(at + n));
            at += n;
            if (waiting_.size() == kPartDots) hand(false);
        }
    }

    // The last dot has come: the last part is made.
    void end() { hand(true); }

    // The whole content, compressed, once end() was called; failure says why when it could not
    // be made.
    std::string finish(std::string& failure) {
        try {
            jobs_.close();
        } catch (...) {
            failure = "the page could not be made";
            return {};
        }
        std::vector<DeflatedPart> parts;
        for (const auto& part : parts_) {
            if (!part->failure.empty()) failure = part->failure;
            parts.push_back(std::move(*part));
        }
        return failure.empty() ? JoinDeflatedParts(parts) : "";
    }

  private:
    static constexpr std::size_t kPartDots = 4096;
    static constexpr int kJobs = 4;

    void hand(bool last) {
        auto part = std::make_shared<DeflatedPart>();
        parts_.push_back(part);
        jobs_.push([part, last, first = parts_.size() == 1, dots = std::exchange(waiting_, {})] {
            *part = DeflatePart(Lines(dots, first, last), last);
        });
        waiting_.reserve(kPartDots); // the next part's room at once, not grown as its dots come
    }

    static std::string Lines(const std::vector<PrintedDot>& dots, bool first, bool last) {
        constexpr std::size_t kMostLine = 2 * 20 + 6; // "1548 7305 m h\n"
        std::string text;
        if (first) {
            text += "1 1 1 rg 0 0 612 792 re f\n0 0 0 RG 1 J\n";
            text += "0.0333333333 0 0 -0.0333333333 0 792 cm\n"; // 72 / 2160, the top left corner
            text += std::to_string(kPdfDotWidth) + " w\n";
        }
        std::size_t used = text.size();
        text.resize(used + dots.size() * kMostLine + 2);
        char* out = text.data() + used;
        char* const end = text.data() + text.size();
        for (const PrintedDot& d : dots) {
            out = std::to_chars(out, end, kPdfMargin + kPdfDotWidth / 2 + kPdfPerUnitAcross * d.x)
                      .ptr;
            *out++ = ' ';
            out = std::to_chars(out, end, kPdfDotWidth / 2 + kPdfPerUnitDown * long(d.y)).ptr;
            std::memcpy(out, " m h\n", 5);
            out += 5;
        }
        if (last) {
            std::memcpy(out, "S\n", 2);
            out += 2;
        }
        text.resize(std::size_t(out - text.data()));
        return text;
    }

    std::vector<PrintedDot> waiting_;
    std::vector<std::shared_ptr<DeflatedPart>> parts_;
    WorkQueue jobs_{kJobs}; // last: its work ends before the rest goes
};

bool WriteSheetPng(SheetPicture& picture, const std::string& path) {
    OutputFile file(path);
    const std::string png = picture.finish();
    if (png.empty())
        file.fail("the picture could not be encoded");
    else
        file.write(png);
    return file.close();
}

} // namespace

bool writePrintedSheetPng(const PrintedSheet& sheet, const std::string& path, double dotsPerInch) {
    SheetPicture picture(dotsPerInch);
    for (const PrintedDot& d : sheet.dots)
        picture.add(d);
    return WriteSheetPng(picture, path);
}

// The sheet being printed: its picture and its page's content, made as its dots come. The dots
// are gathered here and handed over in chunks, each placed in the picture on a thread of the pool
// (which then makes the pieces the head has passed) and written into the content on another.
struct PrintoutFiles::Printing {
    SheetPicture picture{kPrintoutPngDotsPerInch};
    PageText text;
    std::vector<PrintedDot> gathered; // not yet handed over
    std::size_t added = 0;            // dots of the sheet so far
    int handedAt = 0;                 // the head when the dots were last handed over
    PrintedDot last{};                // the last of them
    WorkQueue placing{1};             // last: its work ends before the rest goes

    void add(const PrintedDot& d) {
        gathered.push_back(d);
        last = d;
        ++added;
    }
    // No dot still to come lies above headY.
    void handOver(int headY) {
        handedAt = headY;
        if (gathered.empty()) return;
        auto dots = std::make_shared<const std::vector<PrintedDot>>(std::exchange(gathered, {}));
        placing.push([this, dots, headY] {
            for (const PrintedDot& d : *dots)
                picture.add(d);
            picture.nothingAbove(headY);
        });
        text.add(*dots);
    }
    // True when the dots so far are the first of the sheet's.
    bool beginsWith(const PrintedSheet& s) const {
        return added <= s.dots.size() && (added == 0 || s.dots[added - 1] == last);
    }
    // The sheet has come out: the rest of its dots are handed over and placed.
    void complete(const PrintedSheet& s) {
        for (std::size_t i = added; i < s.dots.size(); ++i)
            add(s.dots[i]);
        handOver(EpsonFx::kSheetLength);
        text.end();
        placing.close();
    }
};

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

void PrintoutFiles::printing(const std::vector<PrintedDot>& dots, int headY) {
    if (!printing_) printing_ = std::make_unique<Printing>();
    Printing& p = *printing_;
    for (; seen_ < dots.size(); ++seen_)
        if (dots[seen_].y < EpsonFx::kSheetLength) p.add(dots[seen_]); // else the next sheet's
    // Often enough that each piece of the picture is made soon after the head has passed it.
    if (p.gathered.size() >= kHandOver || headY >= p.handedAt + kHandOverFeed) p.handOver(headY);
}

void PrintoutFiles::sheet(const PrintedSheet& s) {
    std::unique_ptr<Printing> made = std::move(printing_);
    seen_ = 0;
    // What was printed is the sheet's beginning, else the sheet is made again from its dots; so
    // it is when a dot came where the picture was made already.
    if (made && !made->beginsWith(s)) {
        made.reset();
        ++remade_;
    }
    if (!made) made = std::make_unique<Printing>();
    made->complete(s);
    if (made->picture.spoiled()) {
        made = std::make_unique<Printing>();
        made->complete(s);
        ++remade_;
    }
    Printing& p = *made;
    WriteSheetPng(p.picture, pngPath(s.number));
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
    std::string failure;
    const std::string content = p.text.finish(failure);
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

// The three pictures of the sheet: SVG and PDF written as text while the steps arrive, one path
// per run; the PNG inked on a picture of the paper, a run at a time.
#include "platform/devices/plotter7475_paths.h"

#include "platform/devices/file_sink.h"
#include "platform/devices/plotter7475_font.h"
#include "platform/formats/pdf.h"
#include "platform/formats/png.h"
#include "platform/formats/svg.h"
#include "platform/formats/workers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <system_error>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

// Where the glyphs of the lettering of a sheet are drawn once, each character placed again and
// again: one figure per character and lettering, numbered in the order they are first used.
class GlyphFigures {
  public:
    // The number of c's figure in lettering l; new ones are also listed in fresh().
    int number(uint8_t c, const Lettering& l) {
        std::size_t li = 0;
        while (li < letterings_.size() && !(letterings_[li] == l))
            ++li;
        if (li == letterings_.size()) {
            letterings_.push_back(l);
            numbers_.emplace_back(256, -1);
        }
        int& n = numbers_[li][c];
        if (n < 0) {
            n = count_++;
            fresh_.push_back({n, c, l});
        }
        return n;
    }
    struct Figure {
        int number;
        uint8_t c;
        Lettering lettering;
    };
    // The figures made since the last call.
    std::vector<Figure> takeFresh() { return std::exchange(fresh_, {}); }

    // The strokes of a figure in tenths of a plotter unit from the cell's corner.
    template <class Point> static std::vector<std::vector<Point>> Strokes(const Figure& f) {
        std::vector<std::vector<Point>> out;
        PlaceGlyph(StrokeFont::Simplex().glyph(f.c), {0, 0}, f.lettering,
                   [&](std::span<const PlotPoint> stroke) {
                       std::vector<Point>& s = out.emplace_back();
                       for (PlotPoint p : stroke)
                           s.push_back({std::llround(p.x * 10), std::llround(p.y * 10)});
                   });
        return out;
    }

  private:
    std::vector<Lettering> letterings_;
    std::vector<std::vector<int>> numbers_;
    std::vector<Figure> fresh_;
    int count_ = 0;
};

// "#rrggbb" of a pen.
std::string PenHex(int pen) {
    PenColour c = PenColourOf(pen);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", int(std::lround(c.r * 255)),
                  int(std::lround(c.g * 255)), int(std::lround(c.b * 255)));
    return colour;
}

// SVG: plotter units as the user units, y turned up by the group's transform. A run is a path of
// its strokes; the characters drawn in it follow as uses of their symbols, in a group of the
// run's colour.
class SheetSvg final : public PathWriter {
  public:
    explicit SheetSvg(OutputFile& file)
        : PathWriter(16384, true), sink_(file), svg_(sink_, 792, 612, kSheetWidth, kSheetHeight) {
        svg_.rect(kSheetWidth, kSheetHeight, "#ffffff");
        svg_.beginGroup(
            SvgAttributes()
                .set("transform", "matrix(1 0 0 -1 " +
                                      SvgNumbers({kSheetOffsetX, kSheetHeight - kSheetOffsetY}, 1) +
                                      ")")
                .set("fill", "none")
                .number("stroke-width", kPenWidth, 1)
                .set("stroke-linecap", "round")
                .set("stroke-linejoin", "round"));
    }

  private:
    void beginRun(const PenStyle& style) override {
        stroke_ = PenHex(style.pen);
        dashes_ = DashLengths(style);
        pathOpen_ = false;
    }
    void endRun() override {
        if (pathOpen_) svg_.endPath();
        pathOpen_ = false;
        endWord();
        if (uses_.empty()) return;
        for (const auto& [id, strokes] : freshSymbols_)
            svg_.symbol(id, strokes);
        freshSymbols_.clear();
        svg_.beginGroup(SvgAttributes().set("stroke", stroke_));
        for (const Use& u : uses_)
            svg_.use(u.id, u.tx, u.ty);
        svg_.endGroup();
        uses_.clear();
    }
    // In tenths of a unit, so that the pen's steps keep their places.
    void moveTo(double x, double y) override {
        open();
        svg_.moveTo(std::llround(x * 10), std::llround(y * 10));
    }
    void lineTo(double x, double y) override {
        open();
        svg_.lineTo(std::llround(x * 10), std::llround(y * 10));
    }
    // The characters of a label stand in cells one advance apart: they are gathered into a
    // word, whose symbol draws them all, so that a label met again is one use.
    void glyph(uint8_t c, double x, double y, const Lettering& l) override {
        const double advance = 1.5 * l.width;
        if (!word_.empty() &&
            (!(l == wordLettering_) || std::abs(x - (lastCellX_ + advance * l.dirX)) > 0.05 ||
             std::abs(y - (lastCellY_ + advance * l.dirY)) > 0.05))
            endWord();
        if (word_.empty()) {
            wordLettering_ = l;
            wordX_ = x, wordY_ = y;
        }
        word_.push_back(char(c));
        lastCellX_ = x, lastCellY_ = y;
    }
    void endWord() {
        if (word_.empty()) return;
        const std::string key = std::to_string(LetteringNumber(wordLettering_)) + ':' + word_;
        auto [it, fresh] = symbols_.try_emplace(key, "");
        if (fresh) {
            it->second = (word_.size() == 1 ? "g" : "w") + std::to_string(symbols_.size() - 1);
            const double advance = 1.5 * wordLettering_.width;
            std::vector<std::vector<SvgWriter::Point>> strokes;
            for (std::size_t i = 0; i < word_.size(); ++i) {
                const long long dx = std::llround(double(i) * advance * wordLettering_.dirX * 10);
                const long long dy = std::llround(double(i) * advance * wordLettering_.dirY * 10);
                for (auto& stroke : GlyphFigures::Strokes<SvgWriter::Point>(
                         {0, uint8_t(word_[i]), wordLettering_})) {
                    for (SvgWriter::Point& p : stroke)
                        p.tx += dx, p.ty += dy;
                    strokes.push_back(std::move(stroke));
                }
            }
            freshSymbols_.emplace_back(it->second, std::move(strokes));
        }
        uses_.push_back({it->second, std::llround(wordX_ * 10), std::llround(wordY_ * 10)});
        word_.clear();
    }
    int LetteringNumber(const Lettering& l) {
        for (std::size_t i = 0; i < letterings_.size(); ++i)
            if (letterings_[i] == l) return int(i);
        letterings_.push_back(l);
        return int(letterings_.size()) - 1;
    }
    void complete() override {
        svg_.endGroup();
        svg_.finish();
        sink_.close();
    }
    void open() {
        if (!pathOpen_) svg_.beginPath(stroke_, dashes_);
        pathOpen_ = true;
    }
    static std::string Id(int figure) { return "g" + std::to_string(figure); }

    struct Use {
        std::string id;
        long long tx, ty;
    };

    FileSink sink_;
    SvgWriter svg_;
    std::string stroke_;
    std::vector<double> dashes_;
    bool pathOpen_ = false;
    std::vector<Use> uses_;
    // The word being gathered, and the symbols' ids by lettering and characters; the symbols
    // made since the last run ended, written after it.
    std::string word_;
    Lettering wordLettering_;
    double wordX_ = 0, wordY_ = 0, lastCellX_ = 0, lastCellY_ = 0;
    std::vector<Lettering> letterings_;
    std::unordered_map<std::string, std::string> symbols_;
    std::vector<std::pair<std::string, std::vector<std::vector<SvgWriter::Point>>>> freshSymbols_;
};

// PDF: one page, its content stream compressed as it is written; the page in points, the
// content in tenths of a plotter unit, whole numbers. Each character of the labels is a form
// drawn once (objects 6 on, written after the content with the page that lists them) and put in
// its place by a translation; the characters of a run follow its strokes.
class SheetPdf final : public PathWriter {
  public:
    explicit SheetPdf(OutputFile& file)
        : PathWriter(4096, true), sink_(file), pdf_(sink_, "\xe2\xe3\xcf\xd3") {
        pdf_.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        pdf_.object(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
        pdf_.beginStream(4, 5);
        std::string setup;
        double s = 72.0 / 1016.0; // points per plotter unit
        AppendScaled(setup, s / kTenths);
        setup += " 0 0 ";
        AppendScaled(setup, s / kTenths);
        setup += ' ';
        AppendScaled(setup, kSheetOffsetX * s);
        setup += ' ';
        AppendScaled(setup, kSheetOffsetY * s);
        setup += " cm 1 J 1 j ";
        AppendNumber(setup, kPenWidth * kTenths);
        setup += " w\n";
        pdf_.streamText(setup);
    }

  private:
    static constexpr double kTenths = 10;
    static constexpr int kFirstForm = 6;
    // The scale has more decimals than the coordinates need.
    static void AppendScaled(std::string& out, double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.6f", v);
        out += buf;
    }
    void beginRun(const PenStyle& style) override {
        PenColour c = PenColourOf(style.pen);
        AppendNumber(text_, c.r, 2);
        text_ += ' ';
        AppendNumber(text_, c.g, 2);
        text_ += ' ';
        AppendNumber(text_, c.b, 2);
        text_ += " RG [";
        std::vector<double> dashes = DashLengths(style);
        for (std::size_t i = 0; i < dashes.size(); ++i) {
            if (i) text_ += ' ';
            AppendNumber(text_, dashes[i] * kTenths);
        }
        text_ += "] 0 d\n";
        stroked_ = false;
    }
    void endRun() override {
        if (stroked_) text_ += "S\n";
        text_ += placed_;
        placed_.clear();
        pdf_.streamText(text_);
        text_.clear();
    }
    void moveTo(double x, double y) override { point(x, y, " m\n"); }
    void lineTo(double x, double y) override { point(x, y, " l\n"); }
    void point(double x, double y, const char* op) {
        AppendUnits(text_, std::llrint(x * kTenths), 1);
        text_ += ' ';
        AppendUnits(text_, std::llrint(y * kTenths), 1);
        text_ += op;
        stroked_ = true;
    }
    void glyph(uint8_t c, double x, double y, const Lettering& l) override {
        placed_ += "q 1 0 0 1 ";
        AppendUnits(placed_, std::llround(x * kTenths), 1);
        placed_ += ' ';
        AppendUnits(placed_, std::llround(y * kTenths), 1);
        placed_ += " cm /G";
        placed_ += std::to_string(figures_.number(c, l));
        placed_ += " Do Q\n";
    }
    void complete() override {
        pdf_.endStream();
        std::string forms;
        for (const GlyphFigures::Figure& f : figures_.takeFresh()) {
            struct Point {
                long long tx, ty;
            };
            std::string text;
            long long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            bool first = true;
            for (const std::vector<Point>& stroke : GlyphFigures::Strokes<Point>(f))
                for (std::size_t i = 0; i < stroke.size(); ++i) {
                    const Point p = stroke[i];
                    AppendUnits(text, p.tx, 1);
                    text += ' ';
                    AppendUnits(text, p.ty, 1);
                    text += i ? " l\n" : " m\n";
                    x0 = first ? p.tx : std::min(x0, p.tx), x1 = first ? p.tx : std::max(x1, p.tx);
                    y0 = first ? p.ty : std::min(y0, p.ty), y1 = first ? p.ty : std::max(y1, p.ty);
                    first = false;
                }
            text += "S";
            // The box of the figure with the pen's width around it.
            const long long pen = std::llround(kPenWidth * kTenths);
            pdf_.object(kFirstForm + f.number,
                        "<< /Type /XObject /Subtype /Form /BBox [" + std::to_string(x0 - pen) +
                            " " + std::to_string(y0 - pen) + " " + std::to_string(x1 + pen) + " " +
                            std::to_string(y1 + pen) + "] /Length " + std::to_string(text.size()) +
                            " >>\nstream\n" + text + "\nendstream");
            forms += " /G" + std::to_string(f.number) + " " +
                     std::to_string(kFirstForm + f.number) + " 0 R";
        }
        std::string resources = forms.empty() ? "<< >>" : "<< /XObject <<" + forms + " >> >>";
        pdf_.object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 792 612] /Resources " +
                           resources + " /Contents 4 0 R >>");
        pdf_.finish(1);
        sink_.close();
    }

    FileSink sink_;
    PdfWriter pdf_;
    std::string text_;
    bool stroked_ = false;
    std::string placed_; // the characters of the run, after its strokes
    GlyphFigures figures_;
};

// PNG: the paper at the given resolution, inked where the round tip of the pen passes. A pixel
// takes ink in proportion to how much of it the pen covers; the cover of the segments of a stroke
// is joined before it is inked, so that where they meet no pixel is inked twice.
// The picture is held as the ink on the paper, 0 where there is none, so that zeroed pages are
// white paper. It is shared by the writers that ink it, each its own rows: the picture is cut into
// stripes of a few rows, dealt to the writers in turn, so that each has a share of every part of
// the sheet and a character of a label, a few stripes tall, concerns only some of them (the others
// pass over it); each writer's band keeps its stripes' rows in a picture of its own, one byte a
// pixel while every pen taken so far was grey, three (red, green, blue) from the first coloured pen
// on. Each writer compresses its own stripes when it is done, and the last to finish puts them
// together.

struct FreePages {
    std::size_t bytes = 0;
    void operator()(uint8_t* p) const { munmap(p, bytes); }
};
using ZeroedBytes = std::unique_ptr<uint8_t[], FreePages>;

// n zeroed bytes in pages of their own, each present and writable from the start: the writers
// ink their bands side by side, and pages first read as the shared zero page and then written
// would each take two faults, the second a copy that flushes the page from every processor's
// cache of addresses, all of the writers queueing for the same page table's lock.
ZeroedBytes Zeroed(std::size_t n) {
    n = std::max<std::size_t>(n, 1);
    void* p =
        mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return ZeroedBytes(static_cast<uint8_t*>(p), FreePages{n});
}

// The ink a pen leaves where it covers a of 255 of a pixel that had from; the same rounding as
// mixing the colours themselves, since 255 - ink is the colour.
inline uint8_t Mix(uint32_t from, uint32_t to, uint32_t a) {
    return uint8_t((from * (255 - a) + to * a + 127) / 255);
}

// to = 255 - from, byte by byte: the colour of the ink. In blocks of a fixed length, so that
// the compiler makes vector instructions of them.
void Invert(const uint8_t* __restrict from, uint8_t* __restrict to, std::size_t n) {
    constexpr std::size_t kBlock = 32;
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock)
        for (std::size_t k = 0; k < kBlock; ++k)
            to[i + k] = uint8_t(255 - from[i + k]);
    for (; i < n; ++i)
        to[i] = uint8_t(255 - from[i]);
}

struct BandInk {
    BandInk(int width, int bandRows) : rows(bandRows), pixels(std::size_t(width) * bandRows) {}
    // The band's picture, made by its writer on its own thread when it first inks or finishes (so
    // that the bands' pages are taken side by side, not by the plot's first step).
    void ready() {
        if (!ink) ink = Zeroed(pixels * (colour ? 3 : 1));
    }
    // From one byte a pixel to three, every pixel as it was.
    void makeColour() {
        if (colour) return;
        if (!ink) {
            colour = true;
            return;
        }
        ZeroedBytes rgb = Zeroed(3 * pixels);
        for (std::size_t i = 0; i < pixels; ++i)
            if (uint8_t v = ink[i]) rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = v;
        ink = std::move(rgb);
        colour = true;
    }
    int rows;
    std::size_t pixels;
    bool colour = false;
    ZeroedBytes ink;
};

// The cover of the stroke being joined, 0 elsewhere: in tiles of 64 by 64 pixels, each made when
// a stroke first reaches it and taken back, all 0 again, when the stroke is inked. So it holds
// about the paper one stroke spans, not the sheet.
class JoinedCover {
  public:
    JoinedCover(int width, int rows)
        : across_((unsigned(width) + kSide - 1) / kSide),
          tiles_(std::size_t(across_) * ((unsigned(rows) + kSide - 1) / kSide), nullptr) {}
    // The cover of pixel x of the band's row, as a place that stays while the stroke is joined.
    uint8_t& at(unsigned row, unsigned x) {
        std::size_t t = std::size_t(row / kSide) * across_ + x / kSide;
        uint8_t* tile = tiles_[t];
        if (!tile) tile = take(t);
        return tile[row % kSide * kSide + x % kSide];
    }
    // Every cover set back to 0 by now: the tiles go back to the spare ones.
    void clear() {
        for (std::size_t t : used_) {
            spare_.push_back(tiles_[t]);
            tiles_[t] = nullptr;
        }
        used_.clear();
    }

  private:
    static constexpr unsigned kSide = 64;
    uint8_t* take(std::size_t t) {
        if (spare_.empty()) {
            owned_.push_back(std::make_unique<uint8_t[]>(kSide * kSide));
            spare_.push_back(owned_.back().get());
        }
        tiles_[t] = spare_.back();
        spare_.pop_back();
        used_.push_back(t);
        return tiles_[t];
    }
    unsigned across_;
    std::vector<uint8_t*> tiles_;
    std::vector<std::size_t> used_;
    std::vector<uint8_t*> spare_;
    std::vector<std::unique_ptr<uint8_t[]>> owned_;
};

// Where a band is wholly in one colour (its reference, the first pen's ink): in tiles of a stripe's
// rows by 64 pixels, the count of each tile's pixels not in it. Where the pen being drawn has
// that colour, more of it changes nothing in a tile none is left in, so the tile need not be
// looked at pixel by pixel (a dense chart's lines and labels fall mostly on such tiles).
class FullTiles {
  public:
    static constexpr unsigned kRows = 8, kSide = 64;
    FullTiles(int width, int rows)
        : width_(unsigned(width)), across_((width_ + kSide - 1) / kSide),
          left_(std::size_t(across_) * ((unsigned(rows) + kRows - 1) / kRows)) {
        for (std::size_t t = 0; t < left_.size(); ++t) {
            const unsigned x = unsigned(t % across_) * kSide, r = unsigned(t / across_) * kRows;
            left_[t] = uint16_t(std::min(kSide, width_ - x) * std::min(kRows, unsigned(rows) - r));
        }
    }
    // The tile of pixel x of the band's row.
    uint32_t tile(unsigned row, unsigned x) const {
        return uint32_t(row / kRows * across_ + x / kSide);
    }
    // A pixel of tile t has come to the colour (+1) or left it (-1).
    void came(uint32_t t) { --left_[t]; }
    void left(uint32_t t) { ++left_[t]; }
    // Whether the tiles of the band's stripe holding row `row`, from pixel x0 to x1, are all of
    // the colour (true also for an empty span).
    bool full(unsigned row, int x0, int x1) const {
        if (x0 > x1) return true;
        const uint16_t* t = &left_[row / kRows * across_];
        for (unsigned x = unsigned(x0) / kSide; x <= unsigned(x1) / kSide; ++x)
            if (t[x]) return false;
        return true;
    }

  private:
    unsigned width_, across_;
    std::vector<uint16_t> left_;
};

struct Raster {
    Raster(OutputFile& f, double dotsPerInch, int bandCount)
        : file(f), scale(dotsPerInch / 1016.0), width(int(std::lround(kSheetWidth * scale))),
          height(int(std::lround(kSheetHeight * scale))), bands(bandCount), unfinished(bandCount) {
        std::vector<int> rows(std::size_t(bands), 0);
        for (int s = 0; s * kStripe < height; ++s)
            rows[std::size_t(s % bands)] += std::min(kStripe, height - s * kStripe);
        for (int b = 0; b < bands; ++b)
            bandInk.emplace_back(width, rows[std::size_t(b)]);
    }
    // The writer whose band holds row y, and the row's place in the band.
    int bandOf(int y) const { return y / kStripe % bands; }
    int bandRow(int y) const { return y / kStripe / bands * kStripe + y % kStripe; }
    const uint8_t* row(int y) const {
        const BandInk& b = bandInk[std::size_t(bandOf(y))];
        return b.ink.get() + std::size_t(bandRow(y)) * width * (b.colour ? 3 : 1);
    }
    // Whether band b holds any row from y0 to y1.
    bool holdsAny(int b, int y0, int y1) const {
        y0 = std::max(y0, 0), y1 = std::min(y1, height - 1);
        if (y0 > y1) return false;
        const int s0 = y0 / kStripe, s1 = y1 / kStripe;
        if (s1 - s0 + 1 >= bands) return true;
        for (int s = s0; s <= s1; ++s)
            if (s % bands == b) return true;
        return false;
    }
    static constexpr int kStripe = 8; // rows
    // The picture in 8-bit grey while it has no colour, else in RGB (every writer sees every pen,
    // so the bands change their form together): each writer compresses the stripes of its band
    // once it has drawn them, a piece each, every other one on a thread of the pool beside it
    // (the plot's end waits for the last band).
    void compress(int band) {
        const bool colour = bandInk[std::size_t(band)].colour;
        std::call_once(piecesMade, [&] {
            pieces = std::make_unique<PngRowPieces>(width, height, colour ? 3 : 1);
        });
        const std::size_t rowBytes = std::size_t(width) * (colour ? 3 : 1);
        auto stripes = [&](int first, int step) {
            for (int s = first; s * kStripe < height; s += step)
                pieces->make(s * kStripe, kStripe,
                             [&](int y, uint8_t* out) { Invert(row(y), out, rowBytes); });
        };
        Workers::Task beside;
        try {
            beside = Workers::start([&] { stripes(band + bands, 2 * bands); });
        } catch (const std::system_error&) {
            stripes(band + bands, 2 * bands); // no thread to be had: here
        }
        stripes(band, 2 * bands);
        beside.wait();
    }
    std::once_flag piecesMade;
    std::unique_ptr<PngRowPieces> pieces;
    OutputFile& file;
    double scale;
    int width, height, bands;
    std::vector<BandInk> bandInk;
    std::atomic<int> unfinished;
};

class PngWriter final : public PathWriter {
  public:
    PngWriter(std::shared_ptr<Raster> raster, int band)
        : PathWriter(2048, false), raster_(std::move(raster)), scale_(raster_->scale),
          width_(raster_->width), height_(raster_->height),
          radius_(std::max(kPenWidth * scale_, 1.0) / 2), ink_(raster_->bandInk[std::size_t(band)]),
          band_(band), cover_(width_, ink_.rows), full_(width_, ink_.rows) {
        // For every stripe of the sheet, the first of the band's own from it on.
        const int stripes = (height_ + Raster::kStripe - 1) / Raster::kStripe;
        const int bands = raster_->bands;
        for (int k = 0; k < stripes; ++k) {
            const int own = k + ((band_ - k % bands) % bands + bands) % bands;
            ownStripes_.push_back({own, unsigned(own / bands * Raster::kStripe)});
        }
    }

  private:
    struct Point {
        double x, y;
    };
    // A pixel of the band: its index in the band's picture, its row there and its column.
    struct Pixel {
        std::size_t index;
        unsigned row, x;
    };
    static_assert(FullTiles::kRows == Raster::kStripe, "a tile is a stripe's rows high");
    struct OwnStripe {
        int stripe;
        unsigned bandRow;
    };
    struct Touched {
        std::size_t index;
        uint32_t tile;
        uint8_t* cover;
    };

    // The ink of a pen: 255 less its red, green and blue.
    static std::array<uint8_t, 3> InkOf(int pen) {
        const PenColour c = PenColourOf(pen);
        const double parts[3] = {c.r, c.g, c.b};
        std::array<uint8_t, 3> out;
        for (std::size_t k = 0; k < 3; ++k)
            out[k] = uint8_t(255 - std::lround(parts[k] * 255));
        return out;
    }
    void beginRun(const PenStyle& style) override {
        const std::array<uint8_t, 3> ink = InkOf(style.pen);
        std::copy(ink.begin(), ink.end(), pen_);
        // No pen has no ink, so an untouched pixel (0) is never of the reference colour.
        if (!referenceSet_ && (pen_[0] || pen_[1] || pen_[2])) {
            std::copy(ink.begin(), ink.end(), reference_);
            referenceSet_ = true;
        }
        penIsReference_ = isReference(ink.data());
        if (pen_[0] != pen_[1] || pen_[1] != pen_[2]) ink_.makeColour();
        ink_.ready();
        dashes_.clear();
        for (double d : DashLengths(style))
            dashes_.push_back(d * scale_);
    }
    void endRun() override { endStroke(); }
    void moveTo(double x, double y) override {
        endStroke();
        at_ = device(x, y);
        dash_ = 0;
        dashLeft_ = dashes_.empty() ? 0 : dashes_[0];
    }
    void lineTo(double x, double y) override {
        Point to = device(x, y);
        if (dashes_.empty()) {
            piece(at_, to);
        } else {
            dashed(at_, to);
        }
        at_ = to;
    }
    // A character whose strokes, with the pen around them, reach no pixel of the band's rows,
    // or only pixels that more ink would not change (labels drawn over labels), so that more of
    // it would change nothing: the corners of the box of its glyph, placed as PlaceGlyph places
    // points, and the pixels whose centres the pen reaches from there (a hundredth of a pixel to
    // spare for the points' rounding). Beside the box the pen covers a pixel no more than its
    // distance from the box allows, and a pixel that close to the pen's colour keeps its colour
    // under so little cover (the edge of a pile of labels, which would otherwise be drawn again
    // and again). A character that is drawn is drawn only on the rows of its box from the first
    // to the last that hold pixels it may change, until glyphDrawn().
    bool outside(uint8_t c, double x, double y, const Lettering& l,
                 const PenStyle& style) override {
        const GlyphBox& b = GlyphBoxes()[c];
        if (b.empty) return true;
        const double sx = l.width / StrokeFont::kBodyWidth, sy = l.height / StrokeFont::kCapHeight;
        const double u0 = l.width / 2 + (b.x0 - b.centre) * sx;
        const double u1 = l.width / 2 + (b.x1 - b.centre) * sx;
        double lo = 1e300, hi = -1e300, left = 1e300, right = -1e300;
        for (double u : {u0, u1})
            for (double v : {b.y0 * sy, b.y1 * sy}) {
                const double px = x + u * l.dirX - v * l.dirY, py = y + u * l.dirY + v * l.dirX;
                lo = std::min(lo, py), hi = std::max(hi, py);
                left = std::min(left, px), right = std::max(right, px);
            }
        const double reach = radius_ + 0.5 + 0.01;
        const Box box{device(left, y).x, device(right, y).x, device(x, hi).y, device(x, lo).y};
        const int x0 = std::max(0, int(std::ceil(box.left - reach - 0.5)));
        const int x1 = std::min(width_ - 1, int(std::floor(box.right + reach - 0.5)));
        const int y0 = std::max(0, int(std::ceil(box.top - reach - 0.5)));
        const int y1 = std::min(height_ - 1, int(std::floor(box.bottom + reach - 0.5)));
        if (x0 > x1 || y0 > y1 || !raster_->holdsAny(band_, y0, y1)) return true;
        const Rows rows = rowsToInk(InkOf(style.pen), box, y0, y1, x0, x1);
        if (rows.first > rows.last) return true;
        rows_ = rows;
        return false;
    }
    void glyphDrawn() override { rows_ = kAllRows; }
    // Rows first to last of the sheet.
    struct Rows {
        int first, last;
    };
    static constexpr Rows kAllRows{0, std::numeric_limits<int>::max()};
    // The box of a character's points on the picture, in pixels.
    struct Box {
        double left, right, top, bottom;
    };
    // The most cover the pen gives a pixel whose centre is that far from the points it passes
    // (a hundredth of a pixel to spare for their rounding), as cover() gives it.
    uint8_t MostCover(double distance) const {
        const double c = radius_ + 0.5 - std::max(0.0, distance - 0.01);
        return c <= 0 ? 0 : c >= 1 ? 255 : uint8_t(int(c * 255 + 0.5));
    }
    // The first and last of the band's rows among rows y0 to y1 that hold a pixel from x0 to x1
    // that the ink, from points within the box, may change (first > last: none).
    Rows rowsToInk(const std::array<uint8_t, 3>& ink, const Box& box, int y0, int y1, int x0,
                   int x1) const {
        if (!ink_.ink) return {y0, y1}; // nothing inked yet
        const bool grey = ink[0] == ink[1] && ink[1] == ink[2];
        if (!ink_.colour && !grey) return {y0, y1};
        const int R = Raster::kStripe, bands = raster_->bands;
        auto toInk = [&](int y) {
            if (y / R % bands != band_) return false;
            const uint8_t* p = raster_->row(y);
            const double cy = y + 0.5;
            const double dy = std::max({0.0, box.top - cy, cy - box.bottom});
            const int channels = ink_.colour ? 3 : 1;
            for (int i = x0; i <= x1; ++i) {
                const uint8_t* q = &p[channels * i];
                bool other = false;
                for (int k = 0; k < channels; ++k)
                    other = other || q[k] != ink[std::size_t(k)];
                if (!other) continue;
                const double cx = i + 0.5;
                const double dx = std::max({0.0, box.left - cx, cx - box.right});
                if (dx == 0 && dy == 0) return true; // within the box: the pen may cover it all
                // Mix rounds a small enough change away.
                const uint32_t a = MostCover(std::hypot(dx, dy));
                for (int k = 0; k < channels; ++k)
                    if (Mix(q[k], ink[std::size_t(k)], a) != q[k]) return true;
            }
            return false;
        };
        int first = y0;
        while (first <= y1 && !toInk(first))
            ++first;
        if (first > y1) return {1, 0};
        int last = y1;
        while (!toInk(last))
            --last;
        return {first, last};
    }
    struct GlyphBox {
        bool empty = true;
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0, centre = 0; // font units
    };
    static const std::array<GlyphBox, 256>& GlyphBoxes() {
        static const std::array<GlyphBox, 256> boxes = [] {
            std::array<GlyphBox, 256> out;
            for (int c = 0; c < 256; ++c) {
                const FontGlyph& g = StrokeFont::Simplex().glyph(uint8_t(c));
                GlyphBox& b = out[std::size_t(c)];
                b.centre = g.advance / 2.0;
                for (const std::vector<FontPoint>& s : g.strokes)
                    for (FontPoint f : s) {
                        b.x0 = b.empty ? f.x : std::min(b.x0, double(f.x));
                        b.x1 = b.empty ? f.x : std::max(b.x1, double(f.x));
                        b.y0 = b.empty ? f.y : std::min(b.y0, double(f.y));
                        b.y1 = b.empty ? f.y : std::max(b.y1, double(f.y));
                        b.empty = false;
                    }
            }
            return out;
        }();
        return boxes;
    }
    void complete() override {
        ink_.ready();
        raster_->compress(band_);
        // The last to finish puts the pieces together.
        if (raster_->unfinished.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
        const std::string png = raster_->pieces->join();
        if (png.empty())
            raster_->file.fail("the picture could not be encoded");
        else
            raster_->file.write(png);
        raster_->file.close();
    }

    Point device(double x, double y) const {
        return {(x + kSheetOffsetX) * scale_, (kSheetHeight - kSheetOffsetY - y) * scale_};
    }
    // The pattern goes on along the stroke: even entries of dashes_ are drawn, odd ones skipped.
    void dashed(Point a, Point b) {
        double len = std::hypot(b.x - a.x, b.y - a.y), done = 0;
        auto along = [&](double d) {
            return Point{a.x + (b.x - a.x) * d / len, a.y + (b.y - a.y) * d / len};
        };
        while (len > 0 && done < len) {
            double step = std::min(dashLeft_, len - done);
            if (dash_ % 2 == 0) piece(along(done), along(done + step));
            done += step;
            dashLeft_ -= step;
            if (dashLeft_ <= 1e-9) {
                dash_ = (dash_ + 1) % dashes_.size();
                dashLeft_ = dashes_[dash_];
                if (dash_ % 2 == 0 && dashLeft_ <= 1e-9) piece(along(done), along(done));
            }
        }
    }
    // A stroke of one piece is inked at once; from its second piece on, the cover of its pieces
    // is joined and inked when the stroke ends.
    void piece(Point a, Point b) {
        if (!pending_) {
            pending_ = true;
            first_[0] = a, first_[1] = b;
            firstRows_ = rows_;
            return;
        }
        if (!joined_) {
            joined_ = true;
            cover(first_[0], first_[1], firstRows_, [this](Pixel p, uint8_t v) { join(p, v); });
        }
        cover(a, b, rows_, [this](Pixel p, uint8_t v) { join(p, v); });
    }
    void join(Pixel p, uint8_t v) {
        uint8_t& c = cover_.at(p.row, p.x);
        if (c == 0) touched_.push_back({p.index, full_.tile(p.row, p.x), &c});
        c = std::max(c, v);
    }
    void endStroke() {
        if (pending_ && !joined_)
            cover(first_[0], first_[1], firstRows_,
                  [this](Pixel p, uint8_t v) { inkPixel(p.index, full_.tile(p.row, p.x), v); });
        for (const Touched& t : touched_) {
            inkPixel(t.index, t.tile, *t.cover);
            *t.cover = 0;
        }
        touched_.clear();
        cover_.clear();
        pending_ = joined_ = false;
    }
    // Whether pixel i has the pen's colour already, so that more ink changes nothing.
    bool atPen(std::size_t i) const {
        if (!ink_.colour) return ink_.ink[i] == pen_[0];
        const uint8_t* p = &ink_.ink[3 * i];
        return p[0] == pen_[0] && p[1] == pen_[1] && p[2] == pen_[2];
    }
    // Pixel i, of tile t, inked with cover a.
    void inkPixel(std::size_t i, uint32_t t, uint32_t a) {
        if (atPen(i)) return;
        if (!ink_.colour) {
            uint8_t& p = ink_.ink[i];
            const bool was = referenceSet_ && p == reference_[0];
            p = Mix(p, pen_[0], a);
            count(t, was, referenceSet_ && p == reference_[0]);
            return;
        }
        uint8_t* p = &ink_.ink[3 * i];
        const bool was = isReference(p);
        for (int k = 0; k < 3; ++k)
            p[k] = Mix(p[k], pen_[k], a);
        count(t, was, isReference(p));
    }
    // Whether the colour at p (an RGB pixel, or an ink) is the tiles' reference colour.
    bool isReference(const uint8_t* p) const {
        return referenceSet_ && p[0] == reference_[0] && p[1] == reference_[1] &&
               p[2] == reference_[2];
    }
    // A pixel of tile t that was, or is now, of the reference colour.
    void count(uint32_t t, bool was, bool is) {
        if (is && !was) full_.came(t);
        if (was && !is) full_.left(t);
    }
    // The cover of the pen moved from a to b: at a pixel centre at distance d from the segment,
    // radius + 1/2 - d, limited to 0..1. Row by row, only where the pen's band crosses the row.
    // Only on the rows given.
    template <typename Ink> void cover(Point a, Point b, Rows rows, Ink ink) {
        double reach = radius_ + 0.5;
        int y0 = std::max(0, int(std::ceil(std::min(a.y, b.y) - reach - 0.5)));
        int y1 = std::min(height_ - 1, int(std::floor(std::max(a.y, b.y) + reach - 0.5)));
        y0 = std::max(y0, rows.first), y1 = std::min(y1, rows.last);
        if (y0 > y1) return;
        // The band's stripes from the one that holds row y0 (or the next of its own) on, and
        // the band's own row of each stripe's first, counted along.
        const int R = Raster::kStripe, bands = raster_->bands;
        const OwnStripe own = ownStripes_[std::size_t(unsigned(y0) / R)];
        if (own.stripe * R > y1) return; // none of the band's rows
        int s = own.stripe;
        unsigned stripeRow = own.bandRow;
        double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        double len = std::sqrt(len2), invLen = len > 0 ? 1 / len : 0;
        double xmin = std::min(a.x, b.x) - reach, xmax = std::max(a.x, b.x) + reach;
        // Across a row the band is reach / sin(angle) wide either side of the centre line.
        double half = std::abs(dy) > 1e-9 ? reach * len / std::abs(dy) : 0;
        double slope = std::abs(dy) > 1e-9 ? dx / dy : 0;
        // The pixels of row y the band may reach: from x0 to x1. Both move one way along the
        // rows, so a stripe's first and last rows hold the ends of its span.
        auto span = [&](int y, int& x0, int& x1) {
            double cy = y + 0.5, lo = xmin, hi = xmax;
            if (half > 0) {
                double cx = a.x + slope * (cy - a.y);
                lo = std::max(lo, cx - half);
                hi = std::min(hi, cx + half);
            }
            x0 = std::max(0, int(std::ceil(lo - 0.5)));
            x1 = std::min(width_ - 1, int(std::floor(hi - 0.5)));
        };
        for (; s * R <= y1; s += bands, stripeRow += R) {
            const int first = std::max(y0, s * R), last = std::min(y1, s * R + R - 1);
            if (penIsReference_) {
                int f0, f1, l0, l1;
                span(first, f0, f1), span(last, l0, l1);
                if (full_.full(stripeRow, std::min(f0, l0), std::max(f1, l1))) continue;
            }
            for (int y = first; y <= last; ++y) {
                int x0, x1;
                span(y, x0, x1);
                const double py = y + 0.5 - a.y;
                const unsigned bandRow = stripeRow + unsigned(y) % R; // the band's own rows
                const std::size_t row = std::size_t(bandRow) * width_;
                double px = x0 + 0.5 - a.x;
                // Along the row the projection on the segment and the distance from its line
                // grow by dx and dy per pixel.
                double along = px * dx + py * dy, across = px * dy - py * dx;
                for (int x = x0; x <= x1; ++x, px += 1, along += dx, across += dy) {
                    if (atPen(row + x)) continue; // more ink changes nothing
                    double d;
                    if (along >= 0 && along <= len2 && len > 0) {
                        d = std::abs(across) * invLen;
                    } else {
                        double ex = along > 0 ? px - dx : px, ey = along > 0 ? py - dy : py;
                        d = std::sqrt(ex * ex + ey * ey);
                    }
                    double c = reach - d;
                    if (c <= 0) continue;
                    ink(Pixel{row + x, bandRow, unsigned(x)},
                        uint8_t(c >= 1 ? 255 : int(c * 255 + 0.5)));
                }
            }
        }
    }

    std::shared_ptr<Raster> raster_;
    double scale_;
    int width_, height_;
    double radius_; // pixels
    BandInk& ink_;
    int band_;
    JoinedCover cover_;
    std::vector<Touched> touched_;
    FullTiles full_;
    std::vector<OwnStripe> ownStripes_;
    uint8_t pen_[3] = {};       // the pen's ink: 255 less its red, green, blue
    uint8_t reference_[3] = {}; // full_'s colour: the first pen's ink
    bool referenceSet_ = false;
    bool penIsReference_ = false;
    std::vector<double> dashes_; // pixels
    std::size_t dash_ = 0;
    double dashLeft_ = 0;
    Point at_{0, 0};
    bool pending_ = false, joined_ = false;
    Point first_[2];
    Rows rows_ = kAllRows;      // the rows the strokes drawn now may ink
    Rows firstRows_ = kAllRows; // those of the first piece of the stroke
};

} // namespace

std::unique_ptr<SheetWriter> MakeSheetSvgWriter(OutputFile& file) {
    return std::make_unique<SheetSvg>(file);
}

std::unique_ptr<SheetWriter> MakeSheetPdfWriter(OutputFile& file) {
    return std::make_unique<SheetPdf>(file);
}

std::vector<std::unique_ptr<SheetWriter>> MakeSheetPngWriters(OutputFile& file, int bands,
                                                              double dotsPerInch) {
    auto raster = std::make_shared<Raster>(file, dotsPerInch, bands);
    std::vector<std::unique_ptr<SheetWriter>> out;
    for (int b = 0; b < bands; ++b)
        out.push_back(std::make_unique<PngWriter>(raster, b));
    return out;
}

std::unique_ptr<SheetWriter> MakeSheetPngWriter(OutputFile& file, double dotsPerInch) {
    return std::move(MakeSheetPngWriters(file, 1, dotsPerInch)[0]);
}

} // namespace platform

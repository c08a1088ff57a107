// The plotter's drawing on its sheet, as the pictures are made from it: a stream of steps (pen
// style changes, pen-down starts, lines), passed in chunks to the writers of the SVG, PDF and PNG
// files, each on a thread of the writers' pool (workers.h). Only a few chunks are ever held, so
// memory stays the same however much is drawn.
#pragma once
#include "platform/core/output_file.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Paper size in plotter units (0.025 mm): US letter, 11 x 8.5 inches, in landscape.
inline constexpr double kSheetWidth = 11176, kSheetHeight = 8636;
// The farthest the 7475A's pen reaches on US letter paper, in plotter units from its origin.
inline constexpr int kHardClipX = 10365, kHardClipY = 7962;
// The pen's line width in plotter units (0.3 mm).
inline constexpr double kPenWidth = 12;
// The line type of a solid line (no pattern set).
inline constexpr int kSolidLine = -1000;

struct PlotPoint {
    double x = 0, y = 0; // plotter units, origin at the lower left of the plotting area
};

// How the pen draws: its number (0 none, 1 to 8) and the line pattern.
struct PenStyle {
    int pen = 0;
    int lineType = kSolidLine; // HP-GL pattern number, or kSolidLine
    double patternLength = 0;  // plotter units
    bool operator==(const PenStyle&) const = default;
};

// How the characters of a label stand: the character width and height (plotter units) and the
// direction of the baseline, a unit vector.
struct Lettering {
    double width = 0, height = 0, dirX = 1, dirY = 0;
    bool operator==(const Lettering&) const = default;
};

// A step of the drawing. The points of moves and lines are those of the pen rounded to 4-byte
// reals, held as such; a character of a label is one step with its cell's corner exact, the
// lettering it stands in given before it when it changes.
struct SheetStep {
    enum Kind : int16_t { Style, Move, Line, LetterSize, LetterDirection, Glyph };
    Kind kind;
    int16_t pen;      // Style: the pen; Glyph: the character
    int32_t lineType; // Style
    // Move, Line: the point (f); Style: f.x is the pattern length; LetterSize: the width and
    // height (d); LetterDirection: the direction (d); Glyph: the lower left corner of the
    // character's cell (d).
    union Place {
        struct {
            float x, y;
        } f;
        struct {
            double x, y;
        } d;
    } at;

    static SheetStep Point(Kind k, float x, float y) {
        SheetStep s{k, 0, 0, {}};
        s.at.f = {x, y};
        return s;
    }
    static SheetStep Exact(Kind k, int16_t pen, double x, double y) {
        SheetStep s{k, pen, 0, {}};
        s.at.d = {x, y};
        return s;
    }
};

// One picture of the sheet, written as the steps arrive.
class SheetWriter {
  public:
    virtual ~SheetWriter() = default;
    virtual void draw(std::span<const SheetStep> steps) = 0;
    // Writes the end of the picture and closes the file, on the writer's thread (the file's
    // owner, whose close then only tells how it went, may have it take its place in the records
    // beforehand: holdPlace).
    virtual void finish() = 0;
};

// Each writes its picture into file, which must outlive it.
std::unique_ptr<SheetWriter> MakeSheetSvgWriter(OutputFile& file);
std::unique_ptr<SheetWriter> MakeSheetPdfWriter(OutputFile& file);
std::unique_ptr<SheetWriter> MakeSheetPngWriter(OutputFile& file, double dotsPerInch = 100);
// The PNG inked by several writers, each taking every bands-th row, to run side by side.
std::vector<std::unique_ptr<SheetWriter>> MakeSheetPngWriters(OutputFile& file, int bands,
                                                              double dotsPerInch = 100);

// Takes the steps of one sheet and hands them to the writers in chunks, each writer on a thread
// of the pool; the producer waits when the writers fall behind by more than a few chunks.
class SheetPipeline {
  public:
    explicit SheetPipeline(std::vector<std::unique_ptr<SheetWriter>> writers);
    ~SheetPipeline();
    SheetPipeline(const SheetPipeline&) = delete;
    SheetPipeline& operator=(const SheetPipeline&) = delete;

    void style(const PenStyle& s);
    void moveTo(PlotPoint p) { add(SheetStep::Point(SheetStep::Move, float(p.x), float(p.y))); }
    void lineTo(PlotPoint p) { add(SheetStep::Point(SheetStep::Line, float(p.x), float(p.y))); }
    // The character c of a label, drawn in the pen style given last.
    void glyph(uint8_t c, PlotPoint cell, const Lettering& l);
    // Sends what is left and waits until every writer has written the end of its picture.
    void finish();

  private:
    struct Shared;
    void add(const SheetStep& step) {
        chunk_.push_back(step);
        if (chunk_.size() == chunkSteps_) send();
    }
    void send();

    // The first chunks are small, so that the writers start while the plot is still being
    // drawn; they grow to kChunkSteps.
    static constexpr std::size_t kFirstChunkSteps = 128, kChunkSteps = 4096;
    std::size_t chunkSteps_ = kFirstChunkSteps;
    std::vector<SheetStep> chunk_;
    std::unique_ptr<Shared> shared_;
    bool finished_ = false;
    Lettering lettering_;
    bool letteringSent_ = false;
};

} // namespace platform

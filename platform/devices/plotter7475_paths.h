// What the three pictures of the sheet share: the runs of paths the steps make, the pens'
// colours and line patterns; numbers are written as text by platform/formats/decimal.h (one
// decimal for coordinates: a tenth of a plotter unit is far finer than the pen).
#pragma once
#include "platform/devices/plotter7475_sheet.h"
#include "platform/formats/decimal.h"

#include <string>
#include <vector>

namespace platform {

struct PenColour {
    double r, g, b;
};
PenColour PenColourOf(int pen);
// The down and up lengths of the pattern of a line type, in plotter units; empty for a solid
// line.
std::vector<double> DashLengths(const PenStyle& style);

// Turns the steps into runs: a run is drawn in one pen style, each stroke of it a subpath. The
// dots of line type 0 become subpaths of no length, which the round pen tip draws as dots. A run
// is split after a few thousand points so that no path grows without bound. The characters of
// labels are handed to glyph() by a writer that places glyphs drawn once (placesGlyphs), else
// drawn as their strokes.
class PathWriter : public SheetWriter {
  public:
    void draw(std::span<const SheetStep> steps) final;
    void finish() final;

  protected:
    PathWriter(std::size_t maxRunPoints, bool placesGlyphs)
        : maxRunPoints_(maxRunPoints), placesGlyphs_(placesGlyphs) {}
    virtual void beginRun(const PenStyle& style) = 0;
    virtual void endRun() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    // Character c in its cell at (x, y), in the run's pen, solid.
    virtual void glyph(uint8_t /*c*/, double /*x*/, double /*y*/, const Lettering&) {}
    // A writer that draws characters stroke by stroke: the character in its cell at (x, y), in
    // the pen style given, would leave no mark in its picture, so its strokes need not be placed
    // (they are counted). Else its strokes are drawn, and glyphDrawn() follows them.
    virtual bool outside(uint8_t /*c*/, double /*x*/, double /*y*/, const Lettering&,
                         const PenStyle& /*style*/) {
        return false;
    }
    virtual void glyphDrawn() {}
    // Writes the end of the file after the last run.
    virtual void complete() = 0;

  private:
    // A point of the run (its beginning, or a split of a long one, first).
    void runStep(SheetStep::Kind kind);
    void point(SheetStep::Kind kind, double x, double y);

    std::size_t maxRunPoints_;
    bool placesGlyphs_;
    Lettering lettering_;
    PenStyle style_;
    bool inRun_ = false;
    bool dots_ = false;
    std::size_t runPoints_ = 0;
    double lastX_ = 0, lastY_ = 0;
};

// Where plotter (0, 0) lies on the paper: the hard clip limits centred on the sheet.
inline constexpr double kSheetOffsetX = (kSheetWidth - kHardClipX) / 2;
inline constexpr double kSheetOffsetY = (kSheetHeight - kHardClipY) / 2;

} // namespace platform

// The plotter's character set, drawn with the pen: the simplex Roman face of the Hershey stroke
// fonts, loaded once from the system's font files.
#pragma once
#include "platform/devices/plotter7475_sheet.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct FontPoint {
    int16_t x, y; // font units: x from the left of the character's advance, y up from the baseline
};

struct FontGlyph {
    int advance = 0;                             // font units
    std::vector<std::vector<FontPoint>> strokes; // each a polyline drawn with the pen down
};

class StrokeFont {
  public:
    // The height of a capital letter in font units.
    static constexpr int kCapHeight = 21;
    // The width of the body of a capital such as H, which the character width of a label spans.
    static constexpr int kBodyWidth = 14;

    // The simplex face; without its font file (reported once on standard error) every glyph is
    // empty and labels leave no marks.
    static const StrokeFont& Simplex();
    const FontGlyph& glyph(uint8_t c) const { return glyphs_[c]; }

  private:
    FontGlyph glyphs_[256];
};

// The strokes of glyph g drawn in the cell whose lower left corner is cell: each stroke's points
// (plotter units) handed to stroke in turn. The glyph is centred on the body of the cell, the
// character width across it and the capital height up.
template <class Stroke>
void PlaceGlyph(const FontGlyph& g, PlotPoint cell, const Lettering& l, Stroke&& stroke) {
    const double sx = l.width / StrokeFont::kBodyWidth, sy = l.height / StrokeFont::kCapHeight;
    const double centre = g.advance / 2.0;
    std::vector<PlotPoint> points;
    for (const std::vector<FontPoint>& s : g.strokes) {
        if (s.empty()) continue;
        points.clear();
        for (FontPoint f : s) {
            double u = l.width / 2 + (f.x - centre) * sx, v = f.y * sy;
            points.push_back({cell.x + u * l.dirX - v * l.dirY, cell.y + u * l.dirY + v * l.dirX});
        }
        stroke(std::span<const PlotPoint>(points));
    }
}

// Whether g leaves a mark: it has a stroke with a point.
inline bool Inks(const FontGlyph& g) {
    for (const std::vector<FontPoint>& s : g.strokes)
        if (!s.empty()) return true;
    return false;
}

} // namespace platform

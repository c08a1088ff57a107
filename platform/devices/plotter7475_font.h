// The plotter's character set, drawn with the pen: the simplex Roman face of the Hershey stroke
// fonts, loaded once from the system's font files.
#pragma once
#include <cstdint>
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

} // namespace platform

/*
 * Copies the glyphs of the rowmans face from the Hershey font library into polylines on first use
 * and frees the library's font, so later lookups only index an array.
 */
#include "platform/devices/plotter7475_font.h"

extern "C" {
#include <hersheyfont.h>
}

#include <cstdio>

namespace platform {

const StrokeFont& StrokeFont::Simplex() {
    static const StrokeFont font = [] {
        StrokeFont f;
        hershey_font* hf = hershey_font_load("rowmans");
        if (!hf) {
            std::fprintf(stderr, "built-in plotter: the stroke font rowmans could not be loaded; "
                                 "labels are left out of its pictures\n");
            return f;
        }
        for (int c = 0; c < 256; ++c) {
            const hershey_glyph* g = hershey_font_glyph(hf, uint8_t(c));
            // A code the face lacks keeps its empty glyph of advance 0 and draws nothing.
            if (!g) continue;
            FontGlyph& out = f.glyphs_[c];
            out.advance = g->width;
            for (const hershey_path* p = g->paths; p; p = p->next) {
                std::vector<FontPoint>& stroke = out.strokes.emplace_back();
                for (unsigned i = 0; i < p->nverts; ++i)
                    stroke.push_back({p->verts[i].x, p->verts[i].y});
            }
        }
        hershey_font_free(hf);
        return f;
    }();
    return font;
}

} // namespace platform

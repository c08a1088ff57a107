#include "app/dialog.h"
#include "app/parameters.h"
#include "app/phases.h"
#include "app/spur_draw.h"
#include "app/spur_table.h"
#include "crt/raster.h"
#include "graphics/graphics.h"

namespace app {

namespace {

// Two lines across the widened chart range in the special line type, the upper one first; then
// the end of the drawing step of the build.
void DrawBoundaryPair(float x1a, float y1a, float x1b, float y1b, float x2a, float y2a, float x2b,
                      float y2b) {
    crt::ShowGraphicsPage();
    graphics::SetLineType(SpecialLineType());
    graphics::MoveTo(x1a, y1a);
    graphics::DrawTo(x1b, y1b);
    graphics::MoveTo(x2a, y2a);
    graphics::DrawTo(x2b, y2b);
    EndDrawingStep();
}

} // namespace

void AddFilterBoundaries() {
    const auto& p = ChartParameters;
    if (!AskYes(13, kBoundariesPrompt)) return;
    if (AskYes(22, kInputBoundariesPrompt)) {
        const float upper = AskReal(31, kUpperInputPrompt);
        const float lower = AskReal(31, kLowerInputPrompt);
        NoteInputBoundaries(upper, lower);
        DrawBoundaryPair(upper, p.minOutputFrequency, upper, p.maxOutputFrequency, lower,
                         p.minOutputFrequency, lower, p.maxOutputFrequency);
    }
    if (AskYes(21, kOutputBoundariesPrompt)) {
        const float upper = AskReal(30, kUpperOutputPrompt);
        const float lower = AskReal(30, kLowerOutputPrompt);
        NoteOutputBoundaries(upper, lower);
        DrawBoundaryPair(p.minInputFrequency, upper, p.maxInputFrequency, upper,
                         p.minInputFrequency, lower, p.maxInputFrequency, lower);
    }
}

} // namespace app

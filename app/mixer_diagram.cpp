// The explanation picture shown before the questions: the mixer's block diagram with the formula
// of its products.
#include "app/phases.h"
#include "graphics/graphics.h"

#include <string_view>

namespace app {

namespace {

void Label(std::string_view text, float x, float y, int16_t origin = 2) {
    graphics::DrawLabel(strings::CountedString(uint8_t(text.size()), text), x, y, 1, origin);
}

// A rectangle of 0.2 x 0.5 of the picture from its lower left corner.
void Box(float x, float y) {
    graphics::MoveTo(x, y);
    graphics::DrawRelative(0.2f, 0);
    graphics::DrawRelative(0, 0.5f);
    graphics::DrawRelative(-0.2f, 0);
    graphics::DrawRelative(0, -0.5f);
}

// A line to the right from (x, 5), with its head.
void Arrow(float x) {
    graphics::MoveTo(x, 5);
    graphics::DrawRelative(0.15f, 0);
    graphics::MoveRelative(-0.02f, 0.02f);
    graphics::DrawRelative(0.02f, -0.02f);
    graphics::DrawRelative(-0.02f, -0.02f);
}

constexpr std::string_view kFormula = "F_IF =   M X F_SIG - N X F_LO  ";
constexpr float kFormulaX = 3.5f;

// Screen column of the opening bar (before "M") or of the closing one (after "F_LO"): each stands
// with 10 blank pixel columns between it and the letter beside it. A character cell is 8 pixels;
// "M" fills its cell from the first column, "O" leaves the last one blank.
int16_t BarColumn(bool opening) {
    constexpr int kCell = 8, kClearance = 10;
    const graphics::GraphicsState& s = graphics::state;
    const int textStart = graphics::WorldToDevice(kFormulaX, s.worldXMin, s.xScale, s.logX);
    if (opening) return int16_t(textStart + kCell * int(kFormula.find('M')) - kClearance - 1);
    const int lastLetter = int(kFormula.find("F_LO")) + 3;
    return int16_t(textStart + kCell * lastLetter + (kCell - 1) + kClearance);
}

} // namespace

void DrawMixerPicture() {
    using namespace graphics;
    OpenPlot();
    DrawDeviceFrame();
    SetWorldWindow(0, 10, 0, 10);
    Label("WIDEBAND RECEIVE MIXER HARMONIC I.M. PRODUCTS", 2.5f, 9.5f);
    Box(1, 2);
    Box(7, 2);
    Arrow(3);
    Arrow(5.5f);
    DrawCircle(5, 5, 0.05f, 1, 1);
    MoveTo(4.6f, 5.4f);
    DrawRelative(0.08f, -0.08f);
    MoveRelative(-0.08f, 0);
    DrawRelative(0.08f, 0.08f);
    // The oscillator: two bars with a rectangle between them, a stem and a triangle below.
    MoveTo(4.5f, 3.75f);
    DrawTo(5.5f, 3.75f);
    MoveTo(4.5f, 3);
    DrawTo(5.5f, 3);
    MoveTo(4.7f, 3.15f);
    DrawRelative(0.06f, 0);
    DrawRelative(0, 0.045f);
    DrawRelative(-0.06f, 0);
    DrawRelative(0, -0.045f);
    MoveTo(5, 3);
    DrawRelative(0, -0.1f);
    DrawRelative(-0.03f, 0);
    DrawRelative(0.03f, -0.06f);
    DrawRelative(0.03f, 0.06f);
    DrawRelative(-0.03f, 0);
    // Up from the oscillator to the mixer.
    MoveTo(5, 3.75f);
    DrawRelative(0, 0.055f);
    MoveRelative(-0.015f, -0.015f);
    DrawRelative(0.015f, 0.015f);
    DrawRelative(0.015f, -0.015f);
    Label("RF INPUT", 1.5f, 5);
    Label("IF OUTPUT", 7.5f, 5);
    Label("FIXED", 5.8f, 3.65f);
    Label("L.O.", 5.85f, 3.375f);
    Label("HIGH", 1.7f, 6.7f);
    Label("LOW", 1.7f, 2.3f);
    Label("LOW", 7.7f, 2.3f);
    Label("HIGH", 7.7f, 6.7f);
    Label(kFormula, kFormulaX, 9);
    // The absolute-value bars stand in the blanks of the formula; on the screen they are set by
    // its character cells, which take a different share of the width on each screen.
    if (IsPlotter(state.device)) {
        MoveTo(4.35f, 9.22f);
        DrawRelative(0, -0.045f);
        MoveRelative(0.25f, 0);
    } else {
        DeviceMoveTo(BarColumn(true),
                     WorldToDevice(9.22f, state.worldYMin, state.yScale, state.logY));
        DrawRelative(0, -0.045f);
        DeviceMoveTo(BarColumn(false), state.curY);
    }
    DrawRelative(0, 0.045f);
    Label("USE \"ENTER\" TO CONTINUE", 5, 0.25f, 4);
    EndPlot();
}

void DrawMixerDiagram() {
    graphics::SelectDevice(graphics::kScreen);
    DrawMixerPicture();
}

} // namespace app

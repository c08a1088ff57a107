#include "app/dialog.h"
#include "app/parameters.h"
#include "app/phases.h"
#include "app/text_format.h"
#include "crt/console.h"
#include "crt/raster.h"
#include "graphics/graphics.h"

namespace app {

namespace {

constexpr uint8_t kHeadingAttribute = 0x70;

// Writes a value into the explanation diagram: 3 decimals in at least 7 columns, from the point.
void DrawValue(float v, float x, float y) {
    numberBuffer.assign(RealText(v, 7, 3));
    graphics::DrawLabel(numberBuffer, x, y, 1, 2);
}

} // namespace

void EnterParameters() {
    auto& p = ChartParameters;
    crt::WriteCentered(5, strings::CountedString(23, "INPUT FREQUENCY VALUES:"), kHeadingAttribute);
    p.maxInputFrequency = AskReal(28, kMaxInputPrompt);
    p.minInputFrequency = AskReal(28, kMinInputPrompt);
    p.loFrequency = AskReal(28, kLoPrompt);
    p.maxOutputFrequency = AskReal(28, kMaxOutputPrompt);
    p.minOutputFrequency = AskReal(28, kMinOutputPrompt);
    p.maxOrder = AskInteger(28, kMaxOrderPrompt);
    p.inputTicSpacing = AskReal(16, kInputTicPrompt);
    p.outputTicSpacing = AskReal(15, kOutputTicPrompt);
    p.drawGrids = AskChar(32, kGridsPrompt) == 'N' ? 0 : 1;

    // The explanation diagram is still the current plot (world window 0 to 10 on both axes).
    crt::ShowGraphicsPage();
    DrawValue(p.maxInputFrequency, 1.6f, 6.4f);
    DrawValue(p.minInputFrequency, 1.6f, 2.6f);
    DrawValue(p.maxOutputFrequency, 7.6f, 6.4f);
    DrawValue(p.minOutputFrequency, 7.6f, 2.6f);
    DrawValue(p.loFrequency, 5.7f, 3.1f);
    graphics::EndPlot();
}

} // namespace app

// The screen side of the plot session: adapter detection, opening and ending a screen plot.
#pragma once

namespace graphics {

// Detection (once per run), the screen extents, and the opening of the graphics page.
void OpenScreenPlot();
// The key wait and the return to the text page.
void EndScreenPlot();

} // namespace graphics

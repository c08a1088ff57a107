// The phases of one chart, in the order the main body runs them.
#pragma once

namespace app {

void DrawMixerDiagram(); // app/mixer_diagram.cpp
// The diagram on the device already selected: from the opening of the plot to its end.
void DrawMixerPicture();
void EnterParameters(); // app/parameter_entry.cpp
void LayOutChart();
void DrawSpurLines();       // app/spur_draw.cpp
void AddFilterBoundaries(); // app/filter_boundaries.cpp
void OfferPrintout();       // app/printout.cpp

} // namespace app

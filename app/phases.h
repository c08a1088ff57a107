// The phases of one chart, in the order the main body runs them.
#pragma once

namespace app {

void DrawMixerDiagram();
void EnterParameters(); // app/parameter_entry.cpp
void LayOutChart();
void DrawSpurLines();       // app/spur_draw.cpp
void AddFilterBoundaries(); // app/filter_boundaries.cpp
void OfferPrintout();

} // namespace app

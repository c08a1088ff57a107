// The phases of one chart, in the order the main body runs them.
#pragma once

namespace app {

void DrawMixerDiagram();
void EnterParameters();
void LayOutChart();
void DrawSpurLines(); // app/spur_draw.cpp
void AddFilterBoundaries();
void OfferPrintout();

} // namespace app

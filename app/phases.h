// The phases of one chart, in the order the main body runs them.
#pragma once

namespace app {

void DrawMixerDiagram();
void EnterParameters();
void LayOutChart();
void DrawSpurLines(); // with the spur line generation
void AddFilterBoundaries();
void OfferPrintout();

} // namespace app

#include "app/phases.h"

namespace app {

// Filled in with their dialogs and pictures; for now they pass straight through.
// EnterParameters: app/parameter_entry.cpp; AddFilterBoundaries: app/filter_boundaries.cpp.
void DrawMixerDiagram() {}
void OfferPrintout() {}

} // namespace app

#include "app/phases.h"

namespace app {

// Filled in with their dialogs and pictures; for now they pass straight through.
void DrawMixerDiagram() {}
void EnterParameters() {}
void AddFilterBoundaries() {}
void OfferPrintout() {}

} // namespace app

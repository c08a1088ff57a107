// EGA colour driver entry points; the display side is not built yet, so they draw nothing.
#include "prtdumps/ega.h"

namespace prtdumps {

void OpenEgaScreen() {}
void CloseEgaScreen() {}
void EgaPutPixel(int16_t, int16_t, int16_t) {}
void EgaStepLine(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
                 int16_t, int16_t) {}
void EgaRedraw(platform::FarPtr, int16_t, int16_t) {}
void EgaShowGraphics() {}
void EgaShowText() {}

} // namespace prtdumps

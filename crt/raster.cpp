// Raster driver entry points; the screen memory side is not built yet, so they draw nothing.
#include "crt/raster.h"

namespace crt {

uint16_t lineStyleCounter = 0;
CgaState cga;

void ResetRaster() {
    lineStyleCounter = 0;
    cga = CgaState{};
}

void ResetLineStyle() {
    lineStyleCounter = 0;
}
void OpenRasterScreen() {}
void ShowGraphicsPage() {}
void ShowTextPage() {}
void PutPixel(int16_t, int16_t) {}
void HorizontalLine(int16_t, int16_t, int16_t) {}
void VerticalLine(int16_t, int16_t, int16_t) {}
void StepLine(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t, int16_t,
              int16_t) {}
void SetDriverClip(int16_t, int16_t, int16_t, int16_t) {}
int16_t CountDisplays() {
    return 1;
}

} // namespace crt

// The EGA 640x350 16-colour driver with its shadow raster.
#pragma once
#include "platform/farptr.h"

#include <cstdint>

namespace prtdumps {

void OpenEgaScreen();
void CloseEgaScreen();
void EgaPutPixel(int16_t x, int16_t y, int16_t colour);
void EgaStepLine(int16_t style, int16_t x0, int16_t y0, int16_t count, int16_t minor, int16_t err,
                 int16_t axialDx, int16_t axialDy, int16_t diagDx, int16_t diagDy, int16_t colour);
void EgaRedraw(platform::FarPtr raster, int16_t firstRow, int16_t rows);
void EgaShowGraphics();
void EgaShowText();

} // namespace prtdumps

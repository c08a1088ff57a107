// The EGA 640x350 16-colour driver with its shadow raster.
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace prtdumps {

struct EgaDriverState {
    uint8_t savedBiosMode = 0;      // BIOS video mode found when the screen was opened
    uint8_t savedEquipmentByte = 0; // equipment byte (0000:0410) found when the screen was opened
    uint32_t shadowLinear = 0;      // linear address of the shadow raster
};

extern EgaDriverState ega;
void ResetEga(); // back to the state at program start

void OpenEgaScreen();
void CloseEgaScreen();
void EgaPutPixel(int16_t x, int16_t y, int16_t colour);
void EgaStepLine(int16_t style, int16_t x0, int16_t y0, int16_t count, int16_t minor, int16_t err,
                 int16_t axialDx, int16_t axialDy, int16_t diagDx, int16_t diagDy, int16_t colour);
void EgaRedraw(platform::FarPtr raster, int16_t firstRow, int16_t rows);
void EgaShowGraphics();
void EgaShowText();
// INT 10h function 10h, subfunction 02h: the 16 palette registers and the border from 17 bytes.
void SetEgaPalette(platform::FarPtr palette);

} // namespace prtdumps

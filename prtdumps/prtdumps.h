// The margin-controlled printer dumps of the screens, right way up, one dot per pixel, with the
// margins and line spacing of GRLMRG, GRTMRG, GRBMRG and GRPRLQ; the rotated Epson printout of the
// EGA shadow raster.
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace prtdumps {

struct DumpState {
    uint16_t dumpLeftMargin = 0;   // zero columns before each band's image (GRLMRG)
    uint16_t dumpTopMargin = 0;    // line feeds before the image (GRTMRG)
    uint16_t dumpBottomMargin = 0; // line feeds after the image (GRBMRG)
};

extern DumpState dumpState;
void Reset();
// Start-up of the unit, run once by the plot core's start-up.
void PrinterDumpInit();

// Reads GRLMRG, GRTMRG and GRBMRG; an absent or unreadable value keeps the margin.
void ReadDumpMargins();
// ESC A 7 when GRPRLQ has a value, else ESC A 8, through the BIOS.
void SetDumpLineSpacing();

// Pixel (x, y) of the EGA shadow raster at `raster` is not background.
bool ShadowPixel(platform::FarPtr raster, int16_t x, int16_t y);

void DumpHerculesScreen();
// Shows the graphics page for the time of the dump when the text page was on screen.
void DumpCgaScreen();
void DumpEgaShadow(platform::FarPtr raster);
// The rotated printout of the EGA shadow raster; flag is not used.
void PrintShadowEpson(platform::FarPtr raster, int16_t flag);

} // namespace prtdumps

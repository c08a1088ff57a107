// The Hercules and CGA raster driver: pixels, runs and stepped lines in screen memory, and the
// switching between the graphics page and the text page.
#pragma once
#include <cstdint>

namespace crt {

// The dash counter shared by the stepped lines of the raster drivers; carried across lines.
extern uint16_t lineStyleCounter;

// CGA page switching state; persists from one plot to the next.
struct CgaState {
    bool textShown = true;
    bool dualDisplay = false; // graphics and text on two displays; no switching
    bool monoText = false;
    uint8_t textModeNumber = 0;
    uint8_t modeControlCopy = 0x2D;
    uint16_t savedCursor = 0;
};

extern CgaState cga;
void ResetRaster(); // back to the state at program start

void ResetLineStyle();
void OpenRasterScreen();
void ShowGraphicsPage();
void ShowTextPage();
void PutPixel(int16_t x, int16_t y);
void HorizontalLine(int16_t x1, int16_t y, int16_t x2);
void VerticalLine(int16_t x, int16_t y1, int16_t y2);
void StepLine(int16_t style, int16_t x0, int16_t y0, int16_t count, int16_t minor, int16_t err,
              int16_t axialDx, int16_t axialDy, int16_t diagDx, int16_t diagDy);
void SetDriverClip(int16_t xMin, int16_t xMax, int16_t yMin, int16_t yMax);
int16_t CountDisplays();

} // namespace crt

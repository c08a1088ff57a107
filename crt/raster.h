// The Hercules and CGA raster driver: pixels, runs and stepped lines in screen memory, and the
// switching between the graphics page and the text page.
#pragma once
#include "crt/pixels.h"
#include "platform/core/farptr.h"

#include <array>
#include <cstdint>

namespace crt {

struct DriverClip {
    int16_t xMin = 0, xMax = 0, yMin = 0, yMax = 0; // inclusive
};

// What the driver keeps for one adapter.
struct RasterDriverState {
    uint16_t screenHeight = 0;
    DriverClip driverClip;
    uint16_t stepCounter = 0; // working copy of lineStyleCounter during StepLine
};

extern RasterDriverState herculesDriver;
extern RasterDriverState cgaDriver;

// CGA page switching state; persists from one plot to the next.
struct CgaState {
    bool textShown = true;
    bool dualDisplay = false; // graphics and text on two displays; no switching
    bool monoText = false;    // on EGA hardware: the text page is in the monochrome buffer
    uint8_t textModeNumber = 0;
    uint8_t modeControlCopy = 0x2D;
    uint16_t savedCursor = 0; // row in the high byte, column in the low byte
    platform::FarPtr cgaImageSave;
    platform::FarPtr cgaTextSave;
};

extern CgaState cga;

// The 16 CRT controller registers of a mode, the mode control value while they are loaded and
// the one that turns the video on.
struct CrtcTable {
    std::array<uint8_t, 16> registers;
    uint8_t loadingMode;
    uint8_t finalMode;
};

extern const CrtcTable herculesGraphicsTable;
extern const CrtcTable herculesTextTable;
extern const CrtcTable cgaGraphicsTable;
extern const CrtcTable cgaTextTable;

inline constexpr uint16_t kRasterSegment = 0xB800;
inline constexpr uint16_t kCgaImageBytes = 16384;
inline constexpr uint16_t kCgaTextBytes = 4000;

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

// Byte offset in B800h of pixel x on screen row row (counted from the top).
uint16_t HerculesPixelOffset(int16_t x, uint16_t row);
uint16_t CgaPixelOffset(int16_t x, uint16_t row);

// The pieces of the page switches.
void SetHerculesMode(uint8_t mode, const CrtcTable& table);
void CgaOpen();
void CgaShowGraphics();
void CgaShowText();
void AllocScreenBuffers();
void WaitTicks();

} // namespace crt

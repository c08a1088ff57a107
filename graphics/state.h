// The plot core's one global state record, which the device drivers read and set directly.
#pragma once
#include "platform/core/farptr.h"

#include <cstdint>

namespace graphics {

// 0 graphics screen, 1 encoded plotter on the serial line, 2 HP-GL plotter on the serial line,
// 3 HP-GL written to the file "HPGLFILE.HGL".
using DeviceCode = uint8_t;

inline constexpr DeviceCode kScreen = 0;
inline constexpr DeviceCode kEncodedPlotter = 1;
inline constexpr DeviceCode kSerialPlotter = 2;
inline constexpr DeviceCode kPlotFile = 3;

// The constant device sets of the toolkit.
constexpr bool IsPlotter(DeviceCode d) {
    return d >= 1 && d <= 3;
}
constexpr bool IsSerialDevice(DeviceCode d) {
    return d == 1 || d == 2;
}

// One entry of the raster step table: axial step, then diagonal step.
struct OctantStep {
    int16_t axialX, axialY, diagonalX, diagonalY;
};

struct GraphicsState {
    bool cgaMode = false;      // 640x200 two-colour raster
    bool herculesMode = false; // Hercules 720x348 raster
    bool egaMode = false;      // EGA 640x350 16 colours with its shadow raster
    int16_t axisPen = 1;
    int16_t deviceXMax = 0, deviceYMax = 0;
    int16_t deviceLimit = 0; // magnitude given to transformed coordinates that overflow
    int16_t curX = 0, curY = 0;
    float clipWorldXMin = 0, clipWorldXMax = 0, clipWorldYMin = 0, clipWorldYMax = 0;
    float aspectRatio = 0;
    // Indexed by (1 if dx < 0) + (2 if dy < 0) + (4 if |dy| > |dx|).
    static constexpr OctantStep octantSteps[8] = {
        {1, 0, 1, 1}, {-1, 0, -1, 1}, {1, 0, 1, -1},  {-1, 0, -1, -1},
        {0, 1, 1, 1}, {0, 1, -1, 1},  {0, -1, 1, -1}, {0, -1, -1, -1},
    };
    float worldXMin = 0, worldXMax = 0, worldYMin = 0, worldYMax = 0;
    float xScale = 0, yScale = 0; // device units per world unit (per decade on a log axis)
    int16_t xTicLength = 0, yTicLength = 0;
    int16_t lineType = 0;
    float xSpan = 0, ySpan = 0; // max - min, or log10(max / min) on a log axis
    bool logX = false, logY = false;
    bool screenDevice = true;
    DeviceCode device = kScreen;
    int16_t currentPen = 0;
    int16_t currentVelocity = 36;
    int16_t yGridPen = 1, xGridPen = 1;
    int16_t p1x = 0, p2x = 0, p1y = 0, p2y = 0;                       // plotter P1 and P2 corners
    int16_t clipRight = 0, clipLeft = 0, clipTop = 0, clipBottom = 0; // inclusive, device units
    bool lastOutside = false; // the current position lies outside the clip rectangle
    // Numeric label format of each axis: decimals of the plain form, or the exponent forms.
    int16_t xLabelDecimals = 0;
    bool xExponentLabels = true;
    int16_t yLabelDecimals = 0;
    bool yExponentLabels = true;
    platform::FarPtr fontAddress{0xF000, 0xFA6E}; // 8x8 character bitmaps in ROM
    int16_t screenColour = 15;                    // drawing colour on the EGA colour device
    platform::FarPtr egaRaster{};                 // 112000-byte shadow raster
    platform::FarPtr textSave{};                  // 4000-byte copy of the text screen
    bool graphicsShown = false;
    int16_t savedCursorRow = 0, savedCursorCol = 0;
    // Memory probes of the adapter detection.
    static constexpr platform::FarPtr probeCgaRom{0xC600, 0x03DB};
    static constexpr platform::FarPtr probeMonoLow{0xB000, 0x0000};
    static constexpr platform::FarPtr probeMonoHigh{0xB000, 0x1000};
    int16_t penCount = 0;
    bool plotAborted = false; // non-positive data on a logarithmic axis
    bool xorMode = false, eraseMode = false;
};

extern GraphicsState state;
// Back to the state at program start.
void Reset();

} // namespace graphics

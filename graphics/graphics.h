// The plot core: world-to-device transforms, moves and draws with clipping, pens and line types,
// labels and circles, device selection and the plot session, over the global state record.
#pragma once
#include "graphics/state.h"
#include "strings/strings.h"

#include <cstdint>

namespace graphics {

// Transforms.
void SetWorldWindow(float xMin, float xMax, float yMin, float yMax);
void GetWorldWindow(float& xMin, float& xMax, float& yMin, float& yMax);
void ComputeScales();
// Device offset of a world value along one axis: (worldXMin, xScale, logX) or the y fields.
int16_t WorldToDevice(const float& value, const float& axisMin, const float& axisScale, bool isLog);
int16_t RoundToDevice(float t);
float SafeLog10(float v);
float DeviceToWorld(float d, float axisMin, float axisScale, bool isLog);

// World-level moves and draws.
void MoveTo(float x, float y);
void DrawTo(float x, float y);
void MoveRelative(float fx, float fy);
void DrawRelative(float fx, float fy);
void SetClipWindow(float x1, float x2, float y1, float y2);

// Device-level moves and draws.
void DeviceMoveTo(int16_t x, int16_t y);
void DeviceDrawTo(int16_t x, int16_t y);
void PlotterPenUpTo(int16_t x, int16_t y);
void PlotterPenDownTo(int16_t x, int16_t y);
void ScreenLineTo(int16_t x, int16_t y);

// Pens and line types.
void SelectPen(int16_t pen, int16_t velocity);
void SetLineType(int16_t t);
void PenUp();
void SetXorMode(bool on);
void SetEraseMode(bool on);

// Text and symbols. origin 1..9: left/centre/right by bottom/middle/top.
void DrawLabel(const strings::CountedString& text, float x, float y, int16_t size, int16_t origin);
void DrawVerticalLabel(const strings::CountedString& text, float x, float y, int16_t size,
                       int16_t origin);
void DrawCircle(float x, float y, float radius, int16_t aspectNum, int16_t aspectDen);

// Device selection and plot session.
void GraphicsInit(int16_t version);
void SelectDevice(DeviceCode device);
void OpenPlot();
void OpenLogPlot(bool logX, bool logY);
void DrawDeviceFrame();
void FlushPlot();
void EndPlot();
void PrintScreen();
// The rotated Epson printout of the current screen device; the low byte of doubleDensity chooses
// ESC L or ESC K on the CGA screen.
void PrintScreenEpson(int16_t doubleDensity);
// The Hercules or CGA screen for printers that take 7-dot graphics columns after ETX.
void DumpSevenDot();

} // namespace graphics

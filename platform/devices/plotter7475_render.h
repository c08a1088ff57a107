// Pictures of the plotter's sheet through cairo: SVG and PNG of US letter paper in landscape,
// the plotting area centred on it, each pen in its own colour, line types dashed as the plotter
// draws them, labels at their size and in their direction.
#pragma once
#include "platform/devices/plotter7475_hpgl.h"

#include <string>

namespace platform {

// Paper size in plotter units (0.025 mm): 11 x 8.5 inches.
inline constexpr double kSheetWidth = 11176, kSheetHeight = 8636;

// Each returns false when the file could not be written.
bool WriteSheetSvg(const PlotSheet& sheet, const std::string& path);
bool WriteSheetPng(const PlotSheet& sheet, const std::string& path, double dotsPerInch = 100);

} // namespace platform

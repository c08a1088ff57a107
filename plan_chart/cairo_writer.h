// The plan chart's scene drawn by cairo: a PDF page or a PNG picture, text in DejaVu Sans,
// anti-aliased.
#pragma once
#include "plan_chart/scene.h"

#include <string>

namespace plan_chart {

// The file's bytes; empty when cairo failed (what went wrong in error).
std::string ScenePdf(const Scene& s, std::string& error);
// scale: pixels per scene unit.
std::string ScenePng(const Scene& s, double scale, std::string& error);

} // namespace plan_chart

// The plan chart's scene as an SVG element for a file or a page: one group per role, product
// elements carrying their product's index (data-p) and order (class oK), so that a page can find
// them.
#pragma once
#include "plan_chart/scene.h"

#include <string>

namespace plan_chart {

std::string SceneSvg(const Scene& s, const ChartInput& in);

} // namespace plan_chart

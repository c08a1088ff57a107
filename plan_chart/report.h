// The plan report: one self-contained HTML page (nothing fetched) with the chart as inline SVG,
// the product table, the clean bands and the L.O. ranking; its script works on the plan's data
// (hover, selection, the order and threshold sliders, zoom and pan with the axes re-ticked).
#pragma once
#include "plan_chart/chart_input.h"
#include "plan_chart/scene.h"

#include <string>

namespace plan_chart {

std::string ReportHtml(const Scene& s, const ChartInput& in);

// The page's style sheet and script (report_page.cpp).
extern const char* const kReportStyle;
extern const char* const kReportScript;

} // namespace plan_chart

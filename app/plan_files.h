// The plan chart and report beside the run: --chart=FILE (.svg, .pdf or .png, any number) and
// --report=FILE.html, drawn from the run's frequency plan.
#pragma once
#include "plan_chart/chart_input.h"
#include "planner/plan.h"

#include <string>
#include <vector>

namespace app {

struct PlanFilesRequest {
    std::vector<std::string> charts;
    std::string report; // empty: none
    std::string unit, title;
    bool wanted() const { return !charts.empty() || !report.empty(); }
};

// "" when name ends in .svg, .pdf or .png, else what is wrong.
std::string CheckChartName(const std::string& name);
// What the chart shows of a plan: its rows, names, levels, spans and clean bands, and the ranking
// of an L.O. search when there was one.
plan_chart::ChartInput ChartInputOf(const planner::Plan& plan, const PlanFilesRequest& request,
                                    const std::vector<planner::LoRank>& ranking = {});
// Writes every file asked for (all of them, also after one failed); "" or what could not be
// written.
std::string WritePlanFiles(const PlanFilesRequest& request, const planner::Plan& plan,
                           const std::vector<planner::LoRank>& ranking = {});

} // namespace app

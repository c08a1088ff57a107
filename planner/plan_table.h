// The plan as a table (CSV, JSON or aligned text), written a piece at a time: the product rows,
// the clean bands, the ranking of an L.O. search, and the offenders of a check.
#pragma once
#include "planner/plan.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace planner {

enum class TableFormat { Csv, Json, Text };
// .csv and .json by the name's ending (any case); anything else (the name "-") is the text.
TableFormat TableFormatOf(const std::string& fileName);

using TableSink = std::function<void(std::string_view)>;

// The product table: CSV and JSON list the rows in the chart's drawing order, then the clean
// bands in input order; the text table lists the clean bands (widest first), then the rows
// inside the filter window by order, then the rest in drawing order.
void WritePlanTable(const Plan& plan, TableFormat format, const TableSink& sink);
std::string FormatPlanTable(const Plan& plan, TableFormat format);

// The ranking of an L.O. search, best first.
void WriteLoRanking(const std::vector<LoRank>& ranks, TableFormat format, const TableSink& sink);
std::string FormatLoRanking(const std::vector<LoRank>& ranks, TableFormat format);

// The unwanted products at or above the threshold inside the filter window, by order, each as
// one line: "2,-3 at -35 dBc: input 5.5 to 6.25, output 1.25 to 4" ("level not known" where the
// table has none). Returns how many.
int64_t ForEachOffender(const Plan& plan, const std::function<void(const std::string&)>& line);

} // namespace planner

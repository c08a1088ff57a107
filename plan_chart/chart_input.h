// What the plan chart and its report show: the chart window, the filter window, and the products
// of the plan with their kinds, names, levels and spans in the filter window.
#pragma once
#include "planner/plan.h"

#include <optional>
#include <string>
#include <vector>

namespace plan_chart {

struct Range {
    double low, high; // ascending
};

// A clean band of the input frequency and its width, as the plan worked it out (exactly, not as
// the difference of its two rounded ends).
struct CleanBand : Range {
    double width = 0;
};

// The part of a product's line inside the filter window.
struct Span {
    Range input, output;
};

// The line of a product across the chart window, its ends on the window's edges, input ascending.
struct Segment {
    double x0, y0, x1, y1;
};

struct Product {
    int m = 0, n = 0;
    Segment line{};
    std::string kind;            // sum, difference, signal, lo, zero
    std::string name;            // wanted, image, ... or empty
    std::optional<double> level; // dBc, when the plan knows it
    std::optional<Span> span;    // inside the filter window
};

// One L.O. of a search, best first.
struct RankedLo {
    double lo = 0;
    bool wanted = true; // false: no (single) wanted product at this L.O., nothing ranked
    long inWindow = 0;
    std::optional<double> worstDbc;
    std::string worstProduct; // "M,N" or empty
    double widestClean = 0;
};

struct ChartInput {
    Range input{0, 1}, output{0, 1}; // the chart window as entered
    double lo = 0;
    int maxOrder = 0;
    std::optional<Range> inputFilter, outputFilter;
    std::vector<Product> products;     // the lines the chart draws
    std::vector<std::string> offChart; // named products the chart does not draw: "image 1,1"
    std::vector<CleanBand> clean;      // clean bands of the input frequency, widest first
    std::vector<RankedLo> ranking;     // after an L.O. search
    bool levels = false;               // the plan has levels: colour by level
    std::optional<double> threshold;
    std::string unit;  // "MHz" or empty
    std::string title; // empty: made from the L.O. and the order
};

int Order(const Product& p);
// "M,N"
std::string ProductLabel(const Product& p);
using planner::ShortestText; // "2", "5.25": the shortest text that reads back as the value
// The chart's title when none is given.
std::string DefaultTitle(const ChartInput& in);

} // namespace plan_chart

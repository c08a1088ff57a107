/*
 * Derives from a product or a chart input the order, the label and the default title that are
 * shown to the reader.
 */
#include "plan_chart/chart_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace plan_chart {

// Signs do not count: 2,-1 has order 3.
int Order(const Product& p) {
    return std::abs(p.m) + std::abs(p.n);
}

std::string ProductLabel(const Product& p) {
    return std::to_string(p.m) + "," + std::to_string(p.n);
}

std::string DefaultTitle(const ChartInput& in) {
    std::string t = "Mixing products up to order " + std::to_string(in.maxOrder) + ", L.O. " +
                    ShortestText(in.lo);
    if (!in.unit.empty()) t += " " + in.unit;
    return t;
}

} // namespace plan_chart

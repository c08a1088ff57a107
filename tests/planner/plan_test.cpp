#include "planner/plan.h"

#include <gtest/gtest.h>

namespace {

using planner::Decimal;
using planner::Plan;
using planner::PlanRequest;
using planner::Product;

Decimal D(const char* text) {
    auto d = planner::ParseDecimal(text);
    EXPECT_TRUE(d) << text;
    return d.value_or(Decimal{});
}

// The typical chart: input 2 to 18, L.O. 20, output 0.5 to 6, order 5, filter window input 4.5
// to 15.5, output 1.25 to 5.25.
PlanRequest Typical(int order = 5, const char* lo = "20") {
    PlanRequest r;
    auto& w = r.window;
    w.minInput = D("2");
    w.maxInput = D("18");
    w.minOutput = D("0.5");
    w.maxOutput = D("6");
    w.lo = D(lo);
    w.maxOrder = order;
    w.inputFilter = planner::Boundaries{D("4.5"), D("15.5")};
    w.outputFilter = planner::Boundaries{D("1.25"), D("5.25")};
    w.chart = {2, 18, 0.5f, 6, float(w.lo.Value())};
    return r;
}

TEST(Plan, TypicalChartFindsTheWantedProduct) {
    const Plan plan(Typical());
    ASSERT_TRUE(plan.Wanted().product);
    EXPECT_EQ(*plan.Wanted().product, (Product{-1, -1}));
    EXPECT_EQ(plan.Wanted().note,
              "wanted product -1,-1 (the order-2 product in the filter window)");
}

} // namespace

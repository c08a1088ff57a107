// The typical chart's plan request: input 2 to 18, output 0.5 to 6, L.O. 20 unless another is
// given, filter window input 4.5 to 15.5, output 1.25 to 5.25.
#pragma once
#include "planner/plan.h"

namespace testsupport {

inline planner::PlanRequest TypicalPlanRequest(int order = 5, const char* lo = "20") {
    auto D = [](const char* text) { return planner::ParseDecimal(text).value(); };
    planner::PlanRequest r;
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

} // namespace testsupport

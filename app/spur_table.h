// What the spur table and the frequency plan need of a chart run: the window, oscillator and
// order as entered (before the chart widens them) and the filter boundaries as answered. The
// table itself is the planner's (planner/plan_table.h), written from the chart's one generation
// of product lines.
#pragma once
#include "app/spur_lines.h"

#include <optional>

namespace app {

// A pair of filter boundaries as entered (the upper one may lie below the lower one).
struct FilterBoundaries {
    float upper, lower;
};

struct SpurTableRecord {
    bool noted = false;   // the chart's window has been noted
    SpurWindow entered{}; // the chart rectangle as entered (not widened) and the oscillator
    int16_t maxOrder = 0;
    std::optional<FilterBoundaries> input, output;
};

extern SpurTableRecord SpurTable;

void ResetSpurTable();
// The chart rectangle as entered and the order of the lines about to be generated.
void NoteSpurWindow(const SpurWindow& entered, int16_t maxOrder);
void NoteInputBoundaries(float upper, float lower);
void NoteOutputBoundaries(float upper, float lower);
// The chart parameters noted for the table without drawing anything.
void TabulateSpurLines();

} // namespace app

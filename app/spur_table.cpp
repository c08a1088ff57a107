/*
 * Keeps one global record of the values a chart run was given, each Note function overwriting its
 * own part.
 */
#include "app/spur_table.h"

#include "app/parameters.h"

namespace app {

SpurTableRecord SpurTable;

void ResetSpurTable() {
    // A fresh record also empties both optionals, so boundaries from an earlier run cannot linger.
    SpurTable = SpurTableRecord{};
}

void NoteSpurWindow(const SpurWindow& entered, int16_t maxOrder) {
    SpurTable.noted = true;
    SpurTable.entered = entered;
    SpurTable.maxOrder = maxOrder;
}

void NoteInputBoundaries(float upper, float lower) {
    SpurTable.input = FilterBoundaries{upper, lower};
}

void NoteOutputBoundaries(float upper, float lower) {
    SpurTable.output = FilterBoundaries{upper, lower};
}

void TabulateSpurLines() {
    // Copies the parameters as they stand, so call this before WidenChartRectangle changes them.
    const auto& p = ChartParameters;
    NoteSpurWindow({p.minInputFrequency, p.maxInputFrequency, p.minOutputFrequency,
                    p.maxOutputFrequency, p.loFrequency},
                   p.maxOrder);
}

} // namespace app

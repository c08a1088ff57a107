// The spur table: the product lines the chart draws, one row per line in drawing order, with the
// part of each line that falls into the filter window.
#pragma once
#include "app/spur_lines.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// A pair of filter boundaries as entered (the upper one may lie below the lower one).
struct FilterBoundaries {
    float upper, lower;
};

struct SpurTableRecord {
    bool collecting = false; // rows are taken while the chart is drawn
    SpurWindow window{};     // the widened chart rectangle and the oscillator
    int16_t maxOrder = 0;
    std::vector<SpurSegment> rows;
    std::optional<FilterBoundaries> input, output;
};

extern SpurTableRecord SpurTable;

void ResetSpurTable();
// Rows are wanted: the lines drawn from now on are noted.
void StartSpurTable();
// The chart rectangle and order of the lines that follow.
void NoteSpurWindow(const SpurWindow& w, int16_t maxOrder);
void NoteSpurSegment(const SpurSegment& s);
void NoteInputBoundaries(float upper, float lower);
void NoteOutputBoundaries(float upper, float lower);

// The part of a line inside the filter window: the rectangle between the input boundaries and
// the output boundaries, edges included; a pair not given leaves that direction open (the chart
// rectangle). Frequencies ascending.
struct WindowSpan {
    float inputFrom, inputTo, outputFrom, outputTo;
};
bool HasFilterWindow();
std::optional<WindowSpan> SpanInFilterWindow(const SpurSegment& s);

// +1 for a rising line (M > 0), -1 for a falling one, 0 for a horizontal one.
int SlopeSign(const SpurSegment& s);
// "sum" (M and N of opposite signs: the frequencies add), "difference" (the same signs),
// "signal" (N = 0: a harmonic of the signal), "lo" (M = 0: a harmonic of the oscillator) or
// "zero" (M = N = 0).
const char* ProductKind(const SpurSegment& s);

// The chart's lines generated without drawing them, into the table.
void TabulateSpurLines();

enum class TableFormat { Csv, Json, Text };
// .csv and .json by the name's ending; anything else (the name "-") is the aligned text.
TableFormat TableFormatOf(const std::string& fileName);
// The table in the format, handed to sink in pieces; the text table lists the lines inside the
// filter window first, by order, then the rest in drawing order.
using TableSink = std::function<void(std::string_view)>;
void WriteSpurTable(TableFormat format, const TableSink& sink);
// The whole table in the format, at once.
std::string FormatSpurTable(TableFormat format);

} // namespace app

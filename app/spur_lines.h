// The product lines of the chart: every F_IF = M x F_SIG - N x F_LO with |M| + |N| up to the
// maximum order, cut to the chart rectangle and labelled with M and N.
#pragma once
#include <cstdint>
#include <functional>

namespace app {

enum LabelPlacement : int16_t {
    AtLeftEntry = 1,  // left edge to bottom edge: six-character label at the left-edge point
    AboveTopExit = 2, // bottom edge to top edge: M over N above the top edge
    BelowTopExit = 3, // left edge to top edge: M over N just below the top-edge point
    AtRightExit = 4,  // every line that reaches the right edge: label at the right-edge point
};

// The chart rectangle (the widened bounds) and the oscillator.
struct SpurWindow {
    float minInput, maxInput, minOutput, maxOutput, lo;
};

struct SpurSegment {
    int16_t m, n;
    float xStart, yStart, xEnd, yEnd;
    int16_t placement;
};

// Calls draw for every line segment of the chart, in drawing order: M from -K to K, N from
// |M| - K to K - |M|, and for each pair the passed edge pairs in their fixed order. With
// candidatesOnly the N of each M are limited to those whose line can come near the rectangle;
// the segments are the same either way.
void ForEachSpurSegment(const SpurWindow& w, int16_t maxOrder, bool candidatesOnly,
                        const std::function<void(const SpurSegment&)>& draw);

// The range of N (inclusive) worth testing for one M; empty when first > last.
struct NRange {
    int32_t first, last;
};
NRange CandidateN(const SpurWindow& w, int32_t m, int32_t maxOrder);

// The segments of one product, as ForEachSpurSegment gives them for its pair.
void ForEachSegmentOf(const SpurWindow& w, int16_t m, int16_t n,
                      const std::function<void(const SpurSegment&)>& draw);

// The chart rectangle widened by 0.00001 of each bound (the minimums times 0.99999, the
// maximums times 1.00001, each stored as a 4-byte real); the oscillator as it is.
// WidenBounds widens each bound in place in that order (a bound too large for a 4-byte real stops
// the program with the earlier ones widened).
SpurWindow WidenSpurWindow(const SpurWindow& entered);
void WidenBounds(float& minInput, float& maxInput, float& minOutput, float& maxOutput);

} // namespace app

// The values of the parameter dialog, shared by all phases of a chart.
#pragma once
#include "strings/strings.h"

#include <cstdint>

namespace app {

struct ChartParametersRecord {
    float maxInputFrequency = 0;
    float minInputFrequency = 0;
    float loFrequency = 0;
    float maxOutputFrequency = 0;
    float minOutputFrequency = 0;
    int16_t maxOrder = 0;
    float inputTicSpacing = 0;
    float outputTicSpacing = 0;
    uint16_t drawGrids = 0;
};

extern ChartParametersRecord ChartParameters;
// The program-level number and text buffers of the dialog and the legends.
extern strings::CountedString numberBuffer;
extern strings::CountedString textBuffer;

void ResetParameters();

} // namespace app

/*
 * Holds the one parameter set and the two text buffers that the phases share, and resets them.
 */
#include "app/parameters.h"

namespace app {

ChartParametersRecord ChartParameters;
strings::CountedString numberBuffer{20};
strings::CountedString textBuffer{20};

void ResetParameters() {
    ChartParameters = ChartParametersRecord{};
    numberBuffer = strings::CountedString{20};
    textBuffer = strings::CountedString{20};
}

} // namespace app

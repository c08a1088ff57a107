// A time-out on the DOS clock.
#pragma once
#include "system/TIMEUNIT.h"

#include <cstdint>

namespace timer {

struct TimerState {
    bool TimedOut = false;
    TIMEUNIT::TimeOfDay timerStart;
    TIMEUNIT::TimeOfDay timerElapsed;
    uint16_t limitMinutes = 0;
    uint16_t limitSeconds = 0;
    uint16_t limitHundredths = 0;
};

extern TimerState state;
void Reset(); // back to the state at program start

void StartTimeoutSeconds(uint16_t seconds);
void CheckTimeoutSeconds();
void StartTimeoutHundredths(uint16_t n);
void CheckTimeoutHundredths();
inline bool TimedOut() { return state.TimedOut; }

} // namespace timer

#include "system/timer.h"

namespace timer {

TimerState state;

void Reset() {
    state = TimerState{};
}

void StartTimeoutSeconds(uint16_t seconds) {
    state.limitMinutes = seconds / 60;
    state.limitSeconds = seconds % 60;
    state.TimedOut = false;
    TIMEUNIT::GetClockTime(state.timerStart);
}

// The elapsed time wraps at the hour: minutes are compared only within it.
void CheckTimeoutSeconds() {
    TIMEUNIT::ElapsedTime(state.timerStart, state.timerElapsed);
    const TIMEUNIT::TimeOfDay& e = state.timerElapsed;
    state.TimedOut = e.minutes > state.limitMinutes ||
                     (e.minutes == state.limitMinutes && e.seconds >= state.limitSeconds);
}

void StartTimeoutHundredths(uint16_t n) {
    state.limitSeconds = n / 100;
    state.limitHundredths = n % 100;
    state.TimedOut = false;
    TIMEUNIT::GetClockTime(state.timerStart);
}

void CheckTimeoutHundredths() {
    TIMEUNIT::ElapsedTime(state.timerStart, state.timerElapsed);
    const TIMEUNIT::TimeOfDay& e = state.timerElapsed;
    state.TimedOut = e.seconds > state.limitSeconds ||
                     (e.seconds == state.limitSeconds && e.hundredths >= state.limitHundredths);
}

} // namespace timer

#include "system/timer.h"

namespace timer {

TimerState state;

void Reset() {
    state = TimerState{};
}

namespace {

void Start() {
    state.TimedOut = false;
    TIMEUNIT::GetClockTime(state.timerStart);
}

// The elapsed time against the limit, on two fields of it: the larger unit first.
void Check(uint16_t TIMEUNIT::TimeOfDay::*major, uint16_t TIMEUNIT::TimeOfDay::*minor,
           uint16_t limitMajor, uint16_t limitMinor) {
    TIMEUNIT::ElapsedTime(state.timerStart, state.timerElapsed);
    const TIMEUNIT::TimeOfDay& e = state.timerElapsed;
    state.TimedOut = e.*major > limitMajor || (e.*major == limitMajor && e.*minor >= limitMinor);
}

} // namespace

void StartTimeoutSeconds(uint16_t seconds) {
    state.limitMinutes = seconds / 60;
    state.limitSeconds = seconds % 60;
    Start();
}

// The elapsed time wraps at the hour: a limit of 60 minutes or more never expires.
void CheckTimeoutSeconds() {
    Check(&TIMEUNIT::TimeOfDay::minutes, &TIMEUNIT::TimeOfDay::seconds, state.limitMinutes,
          state.limitSeconds);
}

void StartTimeoutHundredths(uint16_t n) {
    state.limitSeconds = n / 100;
    state.limitHundredths = n % 100;
    Start();
}

// Minutes are not compared: a limit of 60 seconds or more never expires.
void CheckTimeoutHundredths() {
    Check(&TIMEUNIT::TimeOfDay::seconds, &TIMEUNIT::TimeOfDay::hundredths, state.limitSeconds,
          state.limitHundredths);
}

} // namespace timer

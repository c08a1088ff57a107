// Time of day from the DOS clock.
#pragma once
#include "strings/strings.h"

#include <cstdint>

namespace TIMEUNIT {

struct TimeOfDay {
    uint16_t hours = 0;
    uint16_t minutes = 0;
    uint16_t seconds = 0;
    uint16_t hundredths = 0;
};

void GetClockTime(TimeOfDay& t);
// elapsed := now - start, modulo 24 hours, field by field with borrows.
void ElapsedTime(TimeOfDay& start, TimeOfDay& elapsed);
// s := hh:mm:ss.cc
void FormatTime(TimeOfDay t, strings::CountedString& s);

} // namespace TIMEUNIT

/*
 * Reads the DOS clock through IOUNIT::DosCall, whose results are taken from IOUNIT::state right
 * after the call, and does arithmetic and text output on the time fields. ElapsedTime takes its
 * own reading of the present time, so a caller supplies only the start.
 */
#include "system/TIMEUNIT.h"

#include "system/IOUNIT.h"

namespace TIMEUNIT {

void GetClockTime(TimeOfDay& t) {
    IOUNIT::DosCall(0x2C00, 0, 0, 0);
    t.hours = IOUNIT::state.dosResultCx >> 8;
    t.minutes = IOUNIT::state.dosResultCx & 0xFF;
    t.seconds = IOUNIT::state.dosResultDx >> 8;
    t.hundredths = IOUNIT::state.dosResultDx & 0xFF;
}

namespace {

// Takes the borrow of the next smaller unit and leaves its own, so calls run from hundredths up to
// hours. With field 50, now 10 and modulus 60, v is 20 and borrow becomes 1.
void SubtractWithBorrow(uint16_t& field, uint16_t now, uint16_t modulus, uint16_t& borrow) {
    int v = int(modulus) - field + now - borrow;
    if (v >= modulus) {
        field = uint16_t(v - modulus);
        borrow = 0;
    } else {
        field = uint16_t(v);
        borrow = 1;
    }
}

// Decimal digits of v, at least two.
void AppendField(strings::CountedString& s, uint16_t v) {
    strings::CountedString digits(5);
    do {
        char d = char('0' + v % 10);
        // Digits come out lowest first, so each goes in at the front.
        strings::StrInsert(1, &d, digits, 1);
        v = uint16_t(v / 10);
    } while (v != 0);
    if (digits.length() == 1) strings::StrInsert(1, "0", digits, 1);
    strings::StrAppend(s, digits.length(), digits.chars());
}

} // namespace

void ElapsedTime(TimeOfDay& start, TimeOfDay& elapsed) {
    elapsed = start;
    TimeOfDay now;
    GetClockTime(now);
    uint16_t borrow = 0;
    SubtractWithBorrow(elapsed.hundredths, now.hundredths, 100, borrow);
    SubtractWithBorrow(elapsed.seconds, now.seconds, 60, borrow);
    SubtractWithBorrow(elapsed.minutes, now.minutes, 60, borrow);
    // The borrow left here is dropped, which gives the wrap at midnight: from 23 to 0 hours is 1.
    SubtractWithBorrow(elapsed.hours, now.hours, 24, borrow);
}

void FormatTime(TimeOfDay t, strings::CountedString& s) {
    s.clear();
    AppendField(s, t.hours);
    strings::StrAppend(s, ":");
    AppendField(s, t.minutes);
    strings::StrAppend(s, ":");
    AppendField(s, t.seconds);
    strings::StrAppend(s, ".");
    AppendField(s, t.hundredths);
}

} // namespace TIMEUNIT

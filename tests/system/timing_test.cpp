/*
 * Checks clock reading, elapsed time, formatting and timeouts against a clock that moves only when
 * a test sets or advances it. The timeout tests share one order: start a limit, advance the clock,
 * run the matching check, then read TimedOut. They step to 10 ms short of the limit and then onto
 * it, so expiry must include the limit itself.
 */
#include "system/TIMEUNIT.h"
#include "system/timer.h"
#include "system_fixture.h"

namespace {

using systemtest::MachineTest;
using TIMEUNIT::TimeOfDay;

using Timing = MachineTest;

TEST_F(Timing, ClockTimeComesFromDosFunction2C) {
    clock->set(13, 45, 7, 89);
    TimeOfDay t;
    TIMEUNIT::GetClockTime(t);
    EXPECT_EQ(t.hours, 13);
    EXPECT_EQ(t.minutes, 45);
    EXPECT_EQ(t.seconds, 7);
    EXPECT_EQ(t.hundredths, 89);
}

TEST_F(Timing, ElapsedTimeBorrowsFieldByField) {
    struct {
        int from[4], to[4], elapsed[4];
    } cases[] = {
        {{23, 59, 59, 99}, {0, 0, 0, 1}, {0, 0, 0, 2}},      // across midnight
        {{10, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}},        // no time
        {{10, 59, 58, 50}, {11, 0, 1, 25}, {0, 0, 2, 75}},   // borrows through minutes and hours
        {{12, 0, 0, 0}, {11, 59, 59, 99}, {23, 59, 59, 99}}, // modulo 24 hours
    };
    for (const auto& c : cases) {
        clock->set(c.from[0], c.from[1], c.from[2], c.from[3]);
        TimeOfDay start, elapsed;
        TIMEUNIT::GetClockTime(start);
        clock->set(c.to[0], c.to[1], c.to[2], c.to[3]);
        // ElapsedTime takes only the start and reads the end from the clock, so the clock must be
        // moved first. For 10:59:58.50 to 11:00:01.25, hundredths give 25 - 50 + 100 = 75, seconds
        // 1 - 58 - 1 + 60 = 2, minutes 0 - 59 - 1 + 60 = 0 and hours 11 - 10 - 1 = 0.
        TIMEUNIT::ElapsedTime(start, elapsed);
        EXPECT_EQ(elapsed.hours, c.elapsed[0]) << c.from[0] << ":" << c.from[1];
        EXPECT_EQ(elapsed.minutes, c.elapsed[1]);
        EXPECT_EQ(elapsed.seconds, c.elapsed[2]);
        EXPECT_EQ(elapsed.hundredths, c.elapsed[3]);
    }
}

TEST(FormatTime, TwoDigitsAtLeastWithSeparators) {
    // The initial text shows that formatting replaces the contents instead of appending.
    strings::CountedString s(20, "old");
    TIMEUNIT::FormatTime(TimeOfDay{7, 5, 3, 9}, s);
    EXPECT_EQ(s.str(), "07:05:03.09");
    TIMEUNIT::FormatTime(TimeOfDay{23, 59, 10, 0}, s);
    EXPECT_EQ(s.str(), "23:59:10.00");
}

TEST_F(Timing, SecondsTimeoutExpiresAtTheLimit) {
    clock->set(23, 59, 59, 0); // the wait crosses midnight
    timer::StartTimeoutSeconds(2);
    EXPECT_FALSE(timer::TimedOut());
    // advance counts microseconds, so this is 1.99 s.
    clock->advance(1'990'000);
    timer::CheckTimeoutSeconds();
    EXPECT_FALSE(timer::TimedOut()) << "1.99 s";
    clock->advance(10'000);
    timer::CheckTimeoutSeconds();
    EXPECT_TRUE(timer::TimedOut()) << "2.00 s";
}

TEST_F(Timing, SecondsLimitSplitsIntoMinutes) {
    timer::StartTimeoutSeconds(125);
    EXPECT_EQ(timer::state.limitMinutes, 2);
    EXPECT_EQ(timer::state.limitSeconds, 5);
    clock->advance(124'990'000);
    timer::CheckTimeoutSeconds();
    EXPECT_FALSE(timer::TimedOut());
    clock->advance(10'000);
    timer::CheckTimeoutSeconds();
    EXPECT_TRUE(timer::TimedOut());
}

TEST_F(Timing, HundredthsTimeoutLeavesMinutesAlone) {
    timer::StartTimeoutSeconds(125);
    // 150 hundredths split into 1 s and 50, while the 2 minutes from the earlier start stay.
    // Expiry at 1.50 s therefore requires the hundredths check to disregard the minutes limit.
    timer::StartTimeoutHundredths(150);
    EXPECT_EQ(timer::state.limitMinutes, 2);
    EXPECT_EQ(timer::state.limitSeconds, 1);
    EXPECT_EQ(timer::state.limitHundredths, 50);
    clock->advance(1'490'000);
    timer::CheckTimeoutHundredths();
    EXPECT_FALSE(timer::TimedOut());
    clock->advance(10'000);
    timer::CheckTimeoutHundredths();
    EXPECT_TRUE(timer::TimedOut());
}

TEST_F(Timing, ElapsedTimeWrapsAtTheHourForTheCheck) {
    // A whole hour later the minutes are back at 0: the 2-second limit is not reached yet.
    timer::StartTimeoutSeconds(2);
    // Elapsed time is 01:00:01.00; with the hour left out, 1 second is compared with 2.
    clock->advance(3'600'000'000LL + 1'000'000);
    timer::CheckTimeoutSeconds();
    EXPECT_FALSE(timer::TimedOut());
}

} // namespace

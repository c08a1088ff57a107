/*
 * Computes microseconds since midnight, from the host's local time or from a time set by hand.
 */
#include "platform/clock.h"

#include <ctime>
#include <sys/time.h>

namespace platform {

int64_t HostClock::microsSinceMidnight() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    time_t secs = tv.tv_sec;
    localtime_r(&secs, &local);
    return ((int64_t(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec) * 1'000'000LL +
           tv.tv_usec;
}

void ManualClock::set(int hours, int minutes, int seconds, int hundredths) {
    // One hundredth is 10,000 microseconds: 0:00:01.50 is 150 hundredths, or 1,500,000.
    now_ = (((int64_t(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths) * 10'000LL;
}

} // namespace platform

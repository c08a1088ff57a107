/*
 * Gives the host's local time of day from a cached offset, and starts a stepping clock from that
 * time.
 */
#include "platform/core/clock.h"

namespace platform {

namespace {
constexpr int64_t kSecondsPerDay = 86'400;
} // namespace

void HostClock::lookUpOffset(time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    const int64_t localSeconds = (int64_t(local.tm_hour) * 60 + local.tm_min) * 60 + local.tm_sec;
    // The offset may be a day out: 23:00 UTC and 01:00 local give 3600 - 82800 = -79200, which the
    // modulo in localSecondsOfDay absorbs.
    offsetSeconds_ = localSeconds - int64_t(t % kSecondsPerDay);
    // Until the local hour changes, local time is t plus the same offset.
    offsetFrom_ = t - (local.tm_min * 60 + local.tm_sec);
    offsetUntil_ = offsetFrom_ + 3600;
}

int64_t HostClock::localSecondsOfDay(time_t t) {
    // The initial range is empty, so the first call looks the offset up.
    if (t < offsetFrom_ || t >= offsetUntil_) lookUpOffset(t);
    int64_t seconds = (int64_t(t) + offsetSeconds_) % kSecondsPerDay;
    // The remainder keeps the sign of a negative sum, so a day is added.
    return seconds < 0 ? seconds + kSecondsPerDay : seconds;
}

int64_t HostClock::microsSinceMidnight() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return localSecondsOfDay(ts.tv_sec) * 1'000'000LL + ts.tv_nsec / 1000;
}

void ManualClock::set(int hours, int minutes, int seconds, int hundredths) {
    now_ = (((int64_t(hours) * 60 + minutes) * 60 + seconds) * 100 + hundredths) * 10'000LL;
}

std::unique_ptr<ManualClock> makeOwnClock() {
    return std::make_unique<ManualClock>(HostClock().microsSinceMidnight(), kOwnClockStepMicros);
}

} // namespace platform

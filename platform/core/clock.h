// Time of day for the virtual PC: the host's clock, or the machine's own that moves as the system
// waits on it.
#pragma once
#include <cstdint>
#include <ctime>
#include <memory>

namespace platform {

class Clock {
  public:
    static constexpr int64_t kMicrosPerDay = 86'400'000'000LL;
    virtual ~Clock() = default;
    // Microseconds since local midnight, 0 .. kMicrosPerDay - 1.
    virtual int64_t microsSinceMidnight() = 0;
    // Called from every busy-wait poll of the system (DOS console status, UART status, key
    // waits, tick count reads). A driven clock may move on here so that waits end without real
    // waiting.
    virtual void onIdle() {}
};

// The host's local time of day. A read costs one clock_gettime: the offset of local time is
// looked up once, and again only when the local hour changes (a change of offset falls on one).
class HostClock final : public Clock {
  public:
    int64_t microsSinceMidnight() override;
    // Seconds since local midnight at the host time t (seconds since the epoch).
    int64_t localSecondsOfDay(time_t t);

  private:
    void lookUpOffset(time_t t);
    time_t offsetFrom_ = 1; // the offset holds for now in [offsetFrom_, offsetUntil_)
    time_t offsetUntil_ = 0;
    int64_t offsetSeconds_ = 0;
};

// A clock that only moves when told to; optionally it moves a fixed step at every idle poll.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t startMicros = 0, int64_t stepPerIdleMicros = 0)
        : now_(startMicros), step_(stepPerIdleMicros) {}
    int64_t microsSinceMidnight() override { return now_; }
    void onIdle() override { advance(step_); }

    void set(int hours, int minutes, int seconds, int hundredths);
    void advance(int64_t micros) {
        now_ = ((now_ + micros) % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay;
    }

  private:
    int64_t now_;
    int64_t step_;
};

// How far the machine's own clock moves at each busy-wait poll when nobody outside the process
// can notice the time: finer than the hundredths of the DOS time and the 55 ms of a BIOS tick, so
// that a wait sees every value of the clock it would see in real time.
inline constexpr int64_t kOwnClockStepMicros = 1000;

// The machine's own clock: it starts at the host's time of day and moves only as the system
// polls it, kOwnClockStepMicros at a time.
std::unique_ptr<ManualClock> makeOwnClock();

} // namespace platform

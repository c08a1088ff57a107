// Time of day for the virtual PC: the host's clock, or one that tests drive.
#pragma once
#include <cstdint>

namespace platform {

class Clock {
  public:
    static constexpr int64_t kMicrosPerDay = 86'400'000'000LL;
    virtual ~Clock() = default;
    // Microseconds since local midnight, 0 .. kMicrosPerDay - 1.
    virtual int64_t microsSinceMidnight() = 0;
    // Called from every busy-wait poll of the system (DOS console status, UART status, key
    // waits). A driven clock may move on here so that time-outs expire without real waiting.
    virtual void onIdle() {}
};

class HostClock final : public Clock {
  public:
    int64_t microsSinceMidnight() override;
};

// A clock that only moves when told to; optionally it moves a fixed step at every idle poll.
class ManualClock final : public Clock {
  public:
    explicit ManualClock(int64_t startMicros = 0, int64_t stepPerIdleMicros = 0)
        : now_(startMicros), step_(stepPerIdleMicros) {}
    int64_t microsSinceMidnight() override { return now_; }
    void onIdle() override { advance(step_); }

    void set(int hours, int minutes, int seconds, int hundredths);
    void advance(int64_t micros) { now_ = ((now_ + micros) % kMicrosPerDay + kMicrosPerDay) % kMicrosPerDay; }
    void setIdleStep(int64_t micros) { step_ = micros; }

  private:
    int64_t now_;
    int64_t step_;
};

} // namespace platform

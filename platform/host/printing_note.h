// While the system prints, the note line at the host says so ("[printing on LPT1: 12 KB sent]"),
// from the first byte on, so that the chart standing still on the screen is not taken for a
// hang; the note goes when the bytes have stopped for a moment or a key wait's note takes its
// place.
#pragma once
#include "platform/core/machine.h"

#include <chrono>
#include <cstdint>

namespace platform {

class PrintingNote final : public HostPoller {
  public:
    explicit PrintingNote(Machine& m);
    ~PrintingNote() override;
    PrintingNote(const PrintingNote&) = delete;
    PrintingNote& operator=(const PrintingNote&) = delete;
    void poll(int64_t) override { look(); }
    void busyPoll() override { look(); }

  private:
    void printed();
    void look();
    // The note line's host; nullptr while a key wait's note stands there, or without a host.
    class ConsoleHost* noteHost() const;

    Machine& m_;
    uint64_t bytes_ = 0;
    uint64_t seen_ = 0; // the bytes sent when the note's look last found more
    bool shown_ = false;
    std::chrono::steady_clock::time_point changed_{}, written_{};
};

} // namespace platform

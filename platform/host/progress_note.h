// Long drawing shows how far it is. Once the same work (a walk of tics, the product lines) has
// gone on for more than a second, the note line at a terminal says what is drawn, how many of
// how many, and the bytes written to files so far, rewritten a few times a second; it goes when
// the work ends. From an answers file, a run still drawing after 10 seconds says so once on
// standard error.
#pragma once
#include "platform/core/machine.h"

#include <chrono>
#include <string>

namespace platform {

class ProgressNote final : public HostPoller {
  public:
    ProgressNote(Machine& m, std::string program);
    ~ProgressNote() override;
    ProgressNote(const ProgressNote&) = delete;
    ProgressNote& operator=(const ProgressNote&) = delete;
    void poll(int64_t) override { look(); }
    void busyPoll() override { look(); }

  private:
    void look();

    Machine& m_;
    std::string program_;
    const char* seen_ = nullptr; // the work last seen going on
    std::chrono::steady_clock::time_point runStart_, workStart_, written_{};
    bool shown_ = false, told_ = false;
};

// "12 345 of 160 000 000"-style counts: digits in groups of three.
std::string countText(uint64_t n);

} // namespace platform

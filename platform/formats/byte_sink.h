// Where a file writer's bytes go: the writers of this library make the bytes of a format and hand
// them on, and say so when they fail themselves (a compressor's status), so that the file is
// known to be lost.
#pragma once
#include <string>
#include <string_view>

namespace platform {

class ByteSink {
  public:
    virtual ~ByteSink() = default;
    virtual void write(std::string_view bytes) = 0;
    // The writer could not make the rest of the file: it is lost, for the reason given.
    virtual void fail(const std::string& reason) = 0;
};

// Bytes gathered in a string (a file made whole before it is written, a test).
class StringSink final : public ByteSink {
  public:
    void write(std::string_view bytes) override { bytes_ += bytes; }
    void fail(const std::string& reason) override {
        if (failure_.empty()) failure_ = reason;
    }
    const std::string& bytes() const { return bytes_; }
    // Empty while nothing failed.
    const std::string& failure() const { return failure_; }

  private:
    std::string bytes_;
    std::string failure_;
};

} // namespace platform

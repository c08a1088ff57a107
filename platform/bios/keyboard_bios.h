// The keyboard BIOS (INT 16h) of the virtual PC and its key buffer. Keys are words: scan code in
// the high byte, character in the low byte (0 for extended keys such as arrows and F-keys).
#pragma once
#include "platform/bios/host_console.h"
#include "platform/core/machine.h"

#include <cstdint>
#include <deque>

namespace platform {

inline constexpr uint16_t kEnterKey = 0x1C0D;

class KeyboardBios {
  public:
    explicit KeyboardBios(Machine& m) : m_(m) {}
    // INT 16h entry: 00h waits for a key and takes it, 01h reports it (ZF set when none).
    void call(Registers& r);

    void push(uint16_t key) { buffer_.push_back(key); }
    bool hasKey() const { return !buffer_.empty(); }
    // True when key waits in the buffer.
    bool holds(uint16_t key) const {
        for (uint16_t k : buffer_)
            if (k == key) return true;
        return false;
    }
    uint16_t peek() const { return buffer_.front(); }
    uint16_t take();
    void clear() { buffer_.clear(); }
    // Drops the keys typed so far, as a flush of the keyboard before "press a key" does; Ctrl-C
    // (code 3) stays, to stop the program as typed.
    void dropTypedAhead() {
        std::erase_if(buffer_, [](uint16_t k) { return (k & 0xFF) != 3; });
    }
    // Waits for a key and takes it. While none is buffered the machine idles (host pollers
    // deliver terminal keys); where answers come as lines, a wait never blocks: it gives Enter.
    uint16_t waitKey();

    void setHost(ConsoleHost* host) { host_ = host; }
    ConsoleHost* host() const { return host_; }
    // True when keys come one by one from a person (a terminal host).
    bool interactive() const { return host_ && !host_->lineMode(); }

  private:
    Machine& m_;
    std::deque<uint16_t> buffer_;
    ConsoleHost* host_ = nullptr;
};

void installKeyboardBios(Machine& m);

} // namespace platform

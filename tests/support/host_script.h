// A console host for tests: keys and answer lines pushed by the test, the transcript kept.
#pragma once
#include "platform/bios/host_console.h"
#include "platform/bios/keyboard_bios.h"

#include <deque>
#include <string>

namespace platform {

class ScriptedConsole final : public ConsoleHost {
  public:
    // Connects itself to the machine's console; disconnects when destroyed.
    explicit ScriptedConsole(Machine& m);
    ~ScriptedConsole() override;
    ScriptedConsole(const ScriptedConsole&) = delete;
    ScriptedConsole& operator=(const ScriptedConsole&) = delete;

    // A BIOS key word (scan code high, character low).
    void pushKey(uint16_t key) { kb_.push(key); }
    void pushChar(uint8_t ch) { kb_.push(ch); }
    // An extended key (arrows, F-keys): character 0 with the scan code.
    void pushExtended(uint8_t scan) { kb_.push(uint16_t(scan << 8)); }
    void pushText(const std::string& text);
    void pushLine(std::string line) { lines_.push_back(std::move(line)); }

    bool lineMode() const override { return true; }
    std::optional<std::string> readLine() override;
    void transcript(const uint8_t* bytes, std::size_t n) override;
    const std::string& transcriptText() const { return transcript_; }

  private:
    Machine& m_;
    KeyboardBios& kb_;
    std::deque<std::string> lines_;
    std::string transcript_;
};

} // namespace platform

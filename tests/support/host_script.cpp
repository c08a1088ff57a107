/*
 * Connects a scripted console to a machine's keyboard BIOS and console: text goes in as single
 * characters, line reads take queued answers in order, and output collects in a transcript.
 */
#include "support/host_script.h"

#include "platform/dos/console.h"

#include <stdexcept>

namespace platform {

namespace {
KeyboardBios& keyboardOf(Machine& m) {
    auto* kb = m.get<KeyboardBios>();
    if (!kb) throw std::logic_error("the machine has no keyboard BIOS");
    return *kb;
}
} // namespace

ScriptedConsole::ScriptedConsole(Machine& m) : m_(m), kb_(keyboardOf(m)) {
    setConsoleHost(m_, this);
}

ScriptedConsole::~ScriptedConsole() {
    // Another host may have been set since; only this object's own connection is undone.
    if (kb_.host() == this) setConsoleHost(m_, nullptr);
}

void ScriptedConsole::pushText(const std::string& text) {
    for (char c : text)
        pushChar(uint8_t(c));
}

std::optional<std::string> ScriptedConsole::readLine() {
    if (lines_.empty()) return std::nullopt;
    std::string l = std::move(lines_.front());
    lines_.pop_front();
    return l;
}

void ScriptedConsole::transcript(const uint8_t* bytes, std::size_t n) {
    transcript_.append(reinterpret_cast<const char*>(bytes), n);
}

} // namespace platform

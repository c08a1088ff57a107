// What the console of the virtual PC needs from the host side: a terminal, an answers file or
// pipe, or a script in tests. Keys of a terminal reach the BIOS key buffer through a HostPoller;
// answers that come as whole lines are taken here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

class ConsoleHost {
  public:
    virtual ~ConsoleHost() = default;
    // True when answers come as whole lines (file, pipe, script): a wait for one key then never
    // blocks but is answered by Enter.
    virtual bool lineMode() const = 0;
    // The next answer line without its line end; nothing at the end of input.
    virtual std::optional<std::string> readLine() = 0;
    // The text screen may have changed: a point to bring the host's view up to date (input
    // waits, program end).
    virtual void refresh() {}
    // A one-line note for the person at the host while the system waits (empty: take it away).
    virtual void note(const std::string& text) { (void)text; }
    // Whether notes reach anyone (not where the host keeps no screen of its own).
    virtual bool showsNotes() const { return true; }
    // The bytes the system wrote to standard output, for a host that keeps a transcript.
    virtual void transcript(const uint8_t* bytes, std::size_t n) {
        (void)bytes;
        (void)n;
    }
};

} // namespace platform

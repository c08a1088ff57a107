// The ways out of a program, below the run time that raises them: the normal stop, the error stop,
// and the notes for the person at the host kept until the host main writes them.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Thrown to end the program; the host main catches it, restores the terminal, prints the
// message (if any) on standard error and exits with the code.
class ProgramExit : public std::exception {
  public:
    ProgramExit(int code, std::string message) : code_(code), message_(std::move(message)) {}
    int code() const { return code_; }
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

  private:
    int code_;
    std::string message_;
};

// The normal stop (DOS function 4Ch): ends the program with the exit code.
[[noreturn]] void halt(int code);
// The error stop: ends the program with a message and a non-zero exit code.
[[noreturn]] void runError(const std::string& message, int code = 1);

// A line for the person at the host about something the system set aside (an environment entry
// that does not fit, a printer margin refused). Kept until the host main takes the lines and
// writes them on standard error, after it has given the terminal back.
void hostWarning(std::string line);
std::vector<std::string> takeHostWarnings();

// Ctrl-C at a key or line wait, or while the program runs: "stopped by Ctrl-C" and this code.
inline constexpr int kCtrlCExitCode = 130;
[[noreturn]] void stopByCtrlC();

} // namespace platform

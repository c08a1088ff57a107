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

// The exit code of a stop by SIGINT (Ctrl-C), SIGTERM, SIGHUP (or the window's display gone).
inline constexpr int kSigintExitCode = kCtrlCExitCode;
inline constexpr int kSigtermExitCode = 143;
inline constexpr int kSighupExitCode = 129;

// The command line was not understood, or names what cannot be used (the output folder, a
// printer or serial device that cannot be opened).
inline constexpr int kUsageExitCode = 2;

// A memory allocation of the host that failed ends the run as one of the system's does.
inline constexpr int kMemoryExitCode = 1;
inline constexpr const char* kMemoryMessage =
    "memory allocation error: the host has no memory left for the run";

// The message of a stop with one of those codes ("stopped by Ctrl-C"), or nullptr.
const char* stopMessage(int exitCode);
[[noreturn]] void stopByCtrlC();

} // namespace platform

// The language run time's ways out of a program: the normal stop and the error stop.
#pragma once
#include <stdexcept>
#include <string>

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

} // namespace platform

// The language run time's ways out of a program: the normal stop and the error stop.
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

// The run-time error codes of real arithmetic.
inline constexpr int kDivisionByZero = 200;
inline constexpr int kFloatingPointOverflow = 205;
inline constexpr int kInvalidFloatingPointOperation = 207;

// Real arithmetic as the floating-point unit does it, its faults ending the program with the
// error stop ("division by zero", "floating point overflow", "invalid floating point
// operation"), what naming the quantity. Used where a value reached from the answers is divided
// or stored, instead of floating-point traps (the picture library works in the same process).
long double realDivide(long double dividend, long double divisor, const char* what);
// Rounds to a 4-byte real; a value beyond its range is an overflow.
float realStore(long double v, const char* what);

} // namespace platform

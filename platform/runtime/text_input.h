// The run time's standard text input: numbers and characters read from the lines of standard
// input (DOS handle 0) the way Read and ReadLn of a text file read them.
//
// Syntax. Blanks and tabs before a number are skipped, and so are empty (or blank) lines: the
// number may stand on a later line. A number is the run of characters up to the next blank, tab
// or line end, and the whole run must be one:
//   integer  [+|-]digits, -32767 to 32767
//   real     [+|-]mantissa[(E|e)[+|-]digits], the mantissa digits with an optional point and at
//            least one digit ("5", "5.", ".5", "-1.5E3"); within the range of a 4-byte real
//            (a value too small for it becomes 0)
// What follows the number on its line ("150 MHz") is left for ReadLn to discard. A character
// read takes the next character of the line as it stands; at the end of the line it is a blank.
//
// Errors end the program (runError) naming the question (setInputQuestion) and showing what was
// read: 106 not a number, 201 an integer out of range, 205 a real too large; the end of input
// stops with "end of input: no answer for ...". Nothing is retried.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

inline constexpr int kInvalidNumericFormat = 106;
inline constexpr int kRangeCheckError = 201;

// The rules above applied to the text of one number (no blanks): error 0 and the value, or the
// error code and what is wrong ("not a number"). The reads below use them; so may a check of
// numbers given elsewhere than on standard input.
struct NumberReading {
    int error = 0;
    const char* problem = "";
    float real = 0;
    int16_t integer = 0;
};
NumberReading readRealText(const std::string& text);
NumberReading readIntegerText(const std::string& text);

// Forgets the line being read (the next read takes a new line).
void resetTextInput();
// Names the question the following reads answer (the prompt, blanks trimmed).
void setInputQuestion(const std::string& question);
// The next line read is this answer, given before the program started, taken as if typed.
void supplyAnswer(const std::string& line);
// Names the question that the keys read next answer, until the next line is read: used in the
// message when the input ends before it is answered.
void setKeyQuestion(const std::string& question);
float readReal();
int16_t readInteger();
char readChar();
// Discards the rest of the current line; without one, reads a line and discards it.
void readLn();

} // namespace platform

#include "platform/runtime/text_input.h"

#include "platform/core/machine.h"
#include "platform/dos/console.h"
#include "platform/runtime/runtime.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// The run time's buffer of standard input, in the program's data segment; a DOS read of the
// console fills it with a line and its CR LF, or with the next part of a longer line.
constexpr uint16_t kInputBufferOffset = 0xFF00;
constexpr uint16_t kInputBufferSize = 128;

constexpr int32_t kIntegerLimit = 32767;

// The line being read, kept with the machine it came from.
struct TextInput {
    std::string line;
    std::size_t pos = 0;
    bool haveLine = false;
    std::string question;
};

TextInput& input() {
    Machine& m = machine();
    if (auto* t = m.get<TextInput>()) return *t;
    return m.make<TextInput>();
}

std::string QuestionName(const TextInput& in) {
    return in.question.empty() ? std::string("the input") : "\"" + in.question + "\"";
}

// Reads the next line through DOS handle 0, buffer after buffer up to its line feed, so that a
// line longer than the buffer is read whole; at the end of input the program stops.
void ReadLine(TextInput& in) {
    const std::string question = QuestionName(in);
    std::string line;
    setAnswerContext(question);
    for (;;) {
        Registers r;
        r.ax = 0x3F00;
        r.bx = 0;
        r.cx = kInputBufferSize;
        r.ds = kDataSegment;
        r.dx = kInputBufferOffset;
        machine().interrupt(0x21, r);
        if (r.carry || r.ax == 0) {
            if (line.empty()) runError("end of input: no answer for " + question);
            break;
        }
        const std::size_t had = line.size();
        line.resize(had + r.ax);
        machine().mem.copyOut(FarPtr{kDataSegment, kInputBufferOffset}.linear(), &line[had], r.ax);
        if (line.back() == '\n') break;
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    in.line = std::move(line);
    in.pos = 0;
    in.haveLine = true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Skips blanks, tabs and line ends up to the next number and returns its characters.
std::string NextNumberText(TextInput& in) {
    for (;;) {
        if (!in.haveLine) ReadLine(in);
        while (in.pos < in.line.size() && IsBlank(in.line[in.pos]))
            ++in.pos;
        if (in.pos < in.line.size()) break;
        in.haveLine = false; // an empty or blank line: the number is on a later one
    }
    const std::size_t start = in.pos;
    while (in.pos < in.line.size() && !IsBlank(in.line[in.pos]))
        ++in.pos;
    return in.line.substr(start, in.pos - start);
}

[[noreturn]] void NumberError(const TextInput& in, int code, const std::string& what,
                              const std::string& text) {
    runError("error " + std::to_string(code) + ": " + what + " for " + QuestionName(in) +
                 ": read \"" + text + "\"",
             code);
}

// Counts the digits from pos on.
std::size_t Digits(const std::string& s, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos])))
        ++pos;
    return pos - start;
}

void SkipSign(const std::string& s, std::size_t& pos) {
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
}

bool IsReal(const std::string& s) {
    std::size_t pos = 0;
    SkipSign(s, pos);
    std::size_t mantissa = Digits(s, pos);
    if (pos < s.size() && s[pos] == '.') {
        ++pos;
        mantissa += Digits(s, pos);
    }
    if (mantissa == 0) return false;
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e')) {
        ++pos;
        SkipSign(s, pos);
        if (Digits(s, pos) == 0) return false;
    }
    return pos == s.size();
}

} // namespace

void resetTextInput() {
    TextInput& in = input();
    in.haveLine = false;
    in.line.clear();
    in.pos = 0;
}

void setInputQuestion(const std::string& question) {
    input().question = question;
}

void setKeyQuestion(const std::string& question) {
    setAnswerContext(question);
}

void supplyAnswer(const std::string& line) {
    supplyAnswerLine(line);
}

NumberReading readRealText(const std::string& text) {
    NumberReading r;
    if (!IsReal(text)) return {kInvalidNumericFormat, "not a number"};
    r.real = std::strtof(text.c_str(), nullptr);
    if (std::isinf(r.real)) return {kFloatingPointOverflow, "number too large"};
    return r;
}

NumberReading readIntegerText(const std::string& text) {
    std::size_t pos = 0;
    SkipSign(text, pos);
    const std::size_t first = pos;
    if (Digits(text, pos) == 0 || pos != text.size())
        return {kInvalidNumericFormat, "not an integer"};
    int32_t v = 0;
    for (std::size_t i = first; i < text.size() && v <= kIntegerLimit; ++i)
        v = v * 10 + (text[i] - '0');
    if (v > kIntegerLimit) return {kRangeCheckError, "number out of range -32767 to 32767"};
    NumberReading r;
    r.integer = int16_t(text[0] == '-' ? -v : v);
    return r;
}

float readReal() {
    TextInput& in = input();
    const std::string text = NextNumberText(in);
    const NumberReading r = readRealText(text);
    if (r.error) NumberError(in, r.error, r.problem, text);
    return r.real;
}

int16_t readInteger() {
    TextInput& in = input();
    const std::string text = NextNumberText(in);
    const NumberReading r = readIntegerText(text);
    if (r.error) NumberError(in, r.error, r.problem, text);
    return r.integer;
}

char readChar() {
    TextInput& in = input();
    if (!in.haveLine) ReadLine(in);
    if (in.pos >= in.line.size()) return ' ';
    return in.line[in.pos++];
}

void readLn() {
    TextInput& in = input();
    if (!in.haveLine) ReadLine(in);
    in.haveLine = false;
}

} // namespace platform

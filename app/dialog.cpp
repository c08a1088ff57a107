#include "app/dialog.h"

#include "app/chart_options.h"

#include "crt/console.h"
#include "platform/runtime/text_input.h"

#include <string>

namespace app {

namespace {

// Writes the prompt at the start of the next row and names it for the input's error stops; an
// answer given on the command line becomes the next input line.
void Ask(uint16_t column, std::string_view prompt) {
    crt::NextLine(column);
    crt::ConsoleWrite(uint16_t(prompt.size()), prompt.data());
    const auto first = prompt.find_first_not_of(' ');
    const auto last = prompt.find_last_not_of(' ');
    platform::setInputQuestion(first == std::string_view::npos
                                   ? std::string()
                                   : std::string(prompt.substr(first, last - first + 1)));
    if (auto answer = PresetAnswer(prompt)) platform::supplyAnswer(*answer);
}

} // namespace

float AskReal(uint16_t column, std::string_view prompt) {
    Ask(column, prompt);
    const float v = platform::readReal();
    platform::readLn();
    return v;
}

int16_t AskInteger(uint16_t column, std::string_view prompt) {
    Ask(column, prompt);
    const int16_t v = platform::readInteger();
    platform::readLn();
    return v;
}

char AskChar(uint16_t column, std::string_view prompt) {
    Ask(column, prompt);
    const char c = platform::readChar();
    platform::readLn();
    return c;
}

bool AskYes(uint16_t column, std::string_view prompt) {
    return AskChar(column, prompt) == 'Y';
}

} // namespace app

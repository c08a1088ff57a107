// The questions of the text-screen dialogs: each on the console's next row from its column,
// written with the standard output so that the answer is typed after it, the answer read with
// the standard input and the rest of its line discarded.
#pragma once
#include <cstdint>
#include <string_view>

namespace app {

float AskReal(uint16_t column, std::string_view prompt);
int16_t AskInteger(uint16_t column, std::string_view prompt);
char AskChar(uint16_t column, std::string_view prompt);
// A yes/no question: only the capital letter Y means yes.
bool AskYes(uint16_t column, std::string_view prompt);

} // namespace app

// The questions of the text-screen dialogs: each on the console's next row from its column,
// written with the standard output so that the answer is typed after it, the answer read with
// the standard input and the rest of its line discarded.
#pragma once
#include <cstdint>
#include <string_view>

namespace app {

// The questions, as written on the screen.
inline constexpr std::string_view kMaxInputPrompt = " MAX INPUT FREQUENCY = ";
inline constexpr std::string_view kMinInputPrompt = " MIN INPUT FREQUENCY = ";
inline constexpr std::string_view kLoPrompt = "      L.O. FREQUENCY = ";
inline constexpr std::string_view kMaxOutputPrompt = "MAX OUTPUT FREQUENCY = ";
inline constexpr std::string_view kMinOutputPrompt = "MIN OUTPUT FREQUENCY = ";
inline constexpr std::string_view kMaxOrderPrompt = "           MAX ORDER = ";
inline constexpr std::string_view kInputTicPrompt = "INPUT FREQUENCY AXIS TIC SPACING = ";
inline constexpr std::string_view kOutputTicPrompt = "OUTPUT FREQUENCY AXIS TIC SPACING = ";
inline constexpr std::string_view kGridsPrompt = "DRAW GRIDS (Y/N) ? ";
inline constexpr std::string_view kBoundariesPrompt = "ADD I/O FILTER BOUNDARY LINES (Y/N) ? ";
inline constexpr std::string_view kInputBoundariesPrompt = "ADD INPUT BOUNDARIES (Y/N) ? ";
inline constexpr std::string_view kUpperInputPrompt = "UPPER INPUT VALUE = ";
inline constexpr std::string_view kLowerInputPrompt = "LOWER INPUT VALUE = ";
inline constexpr std::string_view kOutputBoundariesPrompt = "ADD OUTPUT BOUNDARIES (Y/N) ? ";
inline constexpr std::string_view kUpperOutputPrompt = "UPPER OUTPUT VALUE = ";
inline constexpr std::string_view kLowerOutputPrompt = "LOWER OUTPUT VALUE = ";
inline constexpr std::string_view kPrintoutPrompt = "EPSON PRINTOUT OF GRAPH (Y/N) ? ";

float AskReal(uint16_t column, std::string_view prompt);
int16_t AskInteger(uint16_t column, std::string_view prompt);
char AskChar(uint16_t column, std::string_view prompt);
// A yes/no question: only the capital letter Y means yes.
bool AskYes(uint16_t column, std::string_view prompt);

} // namespace app

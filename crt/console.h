// The text console: 80x25 text screen, cursor, keys and standard-output lines.
#pragma once
#include "strings/strings.h"

#include <cstdint>

namespace crt {

// Writes len characters to standard output (DOS handle 1), then CR LF.
void ConsoleWriteLine(uint16_t len, const char* text);
void ConsoleWrite(uint16_t len, const char* text);

} // namespace crt

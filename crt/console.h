// The text console: 80x25 text screen, cursor, keys and standard-output lines.
#pragma once
#include "platform/core/farptr.h"
#include "strings/strings.h"

#include <cstdint>

namespace crt {

using strings::CountedString;

inline constexpr uint16_t kScreenColumns = 80;
inline constexpr uint16_t kScreenRows = 25;
inline constexpr uint16_t kRowBytes = 160;
inline constexpr uint16_t kScreenBytes = 4000;

struct ConsoleState {
    uint16_t textScreenSegment = 0; // 0 while not yet decided
    platform::FarPtr textScreenBase{0, 0};
    bool directTextWrite = false;
    uint16_t currentRow = 0;
    uint16_t fillAttribute = 0x07;
    bool cursorShapeUnknown = true;
    uint16_t egaPresent = 0;
    uint8_t egaMemoryCode = 0;
    uint8_t egaSwitches = 0;
    uint16_t egaMonochrome = 0;
};

extern ConsoleState state;
void Reset();

uint16_t GetTextScreenSegment();
void ClearScreenBios();
void ClearScreen();
void SetCursor(uint16_t row, uint16_t col);
void GetCursor(uint16_t& row, uint16_t& col);
void NextLine(uint16_t col);

// Positioned writes. The declared capacity of the caller's string travels inside CountedString.
// Writes stay inside the 4000-byte screen: a text running past its last cell is cut there.
void WriteAttrTextAt(uint16_t row, uint16_t col, const CountedString& text, uint8_t attr);
void WriteCentered(uint16_t row, const CountedString& text, uint8_t attr);
void WriteTextAt(uint16_t row, uint16_t col, const CountedString& text);
void WriteTextAtAdvance(uint16_t row, uint16_t col, const CountedString& text);
void WriteCell(char ch, uint8_t attr);
void WriteCellAdvance(uint16_t cell);
void WriteCharAdvance(char ch);
void BlankCell(uint16_t row, uint16_t col);
void NextLineBlank(uint16_t col);
void PokeAttrText(const CountedString& text, platform::FarPtr dest, uint8_t attr);
void PokeText(const CountedString& text, platform::FarPtr dest);

void SaveTextRows(uint16_t bufferSeg, uint16_t bufferOff, uint16_t firstRow, uint16_t lastRow);
void RestoreTextRows(uint16_t bufferSeg, uint16_t bufferOff, uint16_t firstRow, uint16_t lastRow);
void ScrollWindow(uint8_t up, uint8_t lines, uint8_t top, uint8_t left, uint8_t bottom,
                  uint8_t right, uint8_t attr);

// Keys.
uint16_t PollConsole();
void WaitKey(uint16_t& key);
uint16_t PeekKey();
void ReadKeyNoEcho(char& ch);
void ReadPrintableKey(char& ch);

void ShowCursor();
void HideCursor();
void SetCursorShape(uint16_t shape);

// Standard output (DOS handle 1) and buffered keyboard input.
void ConsoleWrite(uint16_t len, const char* text);
// Writes len characters to standard output, then CR LF.
void ConsoleWriteLine(uint16_t len, const char* text);
void ConsoleReadLine(uint16_t max, CountedString& s);

uint16_t DetectEga();
bool CheckBiosSignature();

} // namespace crt

// The serial side of the plotter driver: line settings from HPPLOT, the port, the ENQ/"G" block
// handshake and the reading of reply lines. Nothing here runs while output goes to a file.
#pragma once
#include "strings/strings.h"

#include <cstdint>
#include <string_view>

namespace hpplot {

inline constexpr uint16_t kCom1Base = 0x3F8, kCom2Base = 0x2F8;
// In the program's data segment: the 512-byte receive ring and the copy of the prompt row.
inline constexpr uint16_t kRxRingOffset = 0x8000;
inline constexpr uint16_t kRxRingSize = 512;
inline constexpr uint16_t kRowSaveOffset = 0x8200;

// Makes sure the port is open and the plotter can take a block; called before every block.
void WaitPlotterReady();
// One reply line after DC1 (CR ends it, not kept; at most 80 characters, the rest of a longer line
// is dropped); empty when output goes to the file.
void PlotterReadLine(strings::CountedString& reply);
// Sends the characters of a block on the line, in order.
void SendBlockToLine(const strings::CountedString& block);
// Reads HPPLOT into the line settings.
void ReadPlotterSettings();
// The line settings from an HPPLOT value: baud rate, parity letter, stop bits, port digit.
void ApplyPlotterSettings(std::string_view value);
// Stop, program the UART, start the receive side, send the line set-up string.
void OpenPlotterPort();
// Stops the receive side at the end of a plot.
void ClosePlotterPort();

} // namespace hpplot

// The serial side of the plotter driver: line settings from HPPLOT, the port, the ENQ/"G" block
// handshake and the reading of reply lines. Nothing here runs while output goes to a file.
#pragma once
#include "strings/strings.h"

namespace hpplot {

// Makes sure the port is open and the plotter can take a block; called before every block.
void WaitPlotterReady();
// One reply line (CR ends it, not kept); empty when output goes to the file.
void PlotterReadLine(strings::CountedString& reply);
// Sends the characters of a block on the line, in order.
void SendBlockToLine(const strings::CountedString& block);
// Reads HPPLOT into the line settings.
void ReadPlotterSettings();
// Stop, program the UART, start the receive side, send the line set-up string.
void OpenPlotterPort();
// Stops the receive side at the end of a plot.
void ClosePlotterPort();

} // namespace hpplot

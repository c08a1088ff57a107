// Stand-in serial side: no handshake and no replies yet; output to the file needs none of it.
#include "hpplot/serial_link.h"

#include "hpplot/hpplot.h"

namespace hpplot {

void WaitPlotterReady() {
    if (state.plotFile != 0) return;
    if (!state.plotterConfirmed || state.reconfigure) {
        ReadPlotterSettings();
        OpenPlotterPort();
        state.reconfigure = false;
    }
    state.plotterConfirmed = true;
}

void PlotterReadLine(strings::CountedString& reply) {
    reply.clear();
}

void SendBlockToLine(const strings::CountedString&) {}

void ReadPlotterSettings() {}

void OpenPlotterPort() {}

void ClosePlotterPort() {}

} // namespace hpplot

// Device selection and the plot session: opening, the device frame, flushing and ending a plot.
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "graphics/internal.h"
#include "graphics/screen_session.h"
#include "hpplot/hpplot.h"
#include "hpplot/serial_link.h"

namespace graphics {

namespace {

// P1 and P2 of the file device, which is never asked.
constexpr int16_t kFileP1x = 250, kFileP1y = 279, kFileP2x = 10250, kFileP2y = 7479;

void OpenPlotterPlot() {
    GraphicsState& s = state;
    const DeviceCode d = s.device;
    hpplot::state.reconfigure = true;
    strings::CountedString reply(80);
    if (IsSerialDevice(d)) {
        hpplot::SendBufferQuery();
        hpplot::PlotterReadLine(reply);
        hpplot::SendCornerQuery(d);
        hpplot::PlotterReadLine(reply);
        // A reply that does not hold four numbers, or corners with no width or no height (which
        // leave no aspect ratio), gets the corners of the file. Corners in any other order are
        // taken as they come.
        int16_t p1x = kFileP1x, p1y = kFileP1y, p2x = kFileP2x, p2y = kFileP2y;
        if (!hpplot::ParseCornerReply(reply, p1x, p1y, p2x, p2y) || p2x == p1x || p2y == p1y) {
            p1x = kFileP1x, p1y = kFileP1y, p2x = kFileP2x, p2y = kFileP2y;
        }
        s.p1x = p1x, s.p1y = p1y, s.p2x = p2x, s.p2y = p2y;
    } else {
        s.p1x = kFileP1x, s.p1y = kFileP1y, s.p2x = kFileP2x, s.p2y = kFileP2y;
    }
    s.aspectRatio = float((long double)(s.p2x - s.p1x) / (s.p2y - s.p1y));
    s.deviceXMax = 5000;
    s.deviceYMax = RoundEven(5000 / (long double)s.aspectRatio);
    s.deviceLimit = int16_t((s.deviceXMax > s.deviceYMax ? s.deviceXMax : s.deviceYMax) + 10);
    s.screenDevice = false;
    SetWorldWindow(1, 10, 1, 10);
    hpplot::SendScaling(d, s.deviceXMax, s.deviceYMax);
    if (d == kSerialPlotter) {
        hpplot::SendIdentificationQuery();
        hpplot::PlotterReadLine(reply);
        s.penCount = hpplot::PenCountFromIdentification(reply, s.penCount);
    } else {
        s.penCount = 8;
    }
    SetLineType(s.lineType);
}

void OpenAnyPlot() {
    state.plotAborted = false;
    if (IsPlotter(state.device)) {
        OpenPlotterPlot();
        return;
    }
    OpenScreenPlot();
    crt::ResetLineStyle();
    state.aspectRatio = 2.07f;
    SetWorldWindow(1, 10, 1, 10);
    SetLineType(state.lineType);
}

} // namespace

void SelectDevice(DeviceCode device) {
    state.device = device;
    if (device == kPlotFile) hpplot::OpenPlotFile(strings::CountedString(12, "HPGLFILE.HGL"));
}

void OpenPlot() {
    state.logX = false;
    state.logY = false;
    OpenAnyPlot();
}

void OpenLogPlot(bool logX, bool logY) {
    state.logX = logX;
    state.logY = logY;
    OpenAnyPlot();
}

void DrawDeviceFrame() {
    if (!IsPlotter(state.device)) crt::ShowGraphicsPage();
    DeviceMoveTo(0, 0);
    DeviceDrawTo(state.deviceXMax, 0);
    DeviceDrawTo(state.deviceXMax, state.deviceYMax);
    DeviceDrawTo(0, state.deviceYMax);
    DeviceDrawTo(0, 0);
}

void FlushPlot() {
    if (IsPlotter(state.device)) hpplot::SendFlush(state.device);
}

void EndPlot() {
    if (!IsPlotter(state.device)) {
        EndScreenPlot();
        return;
    }
    SelectPen(0, 36);
    PlotterPenUpTo(0, state.deviceYMax);
    FlushPlot();
    if (state.device == kPlotFile)
        hpplot::ClosePlotFile();
    else
        hpplot::ClosePlotterPort();
}

} // namespace graphics

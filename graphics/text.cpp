// Labels with the nine origin codes, vertical labels and circles.
#include "crt/raster.h"
#include "graphics/graphics.h"
#include "graphics/internal.h"
#include "hpplot/hpplot.h"
#include "platform/core/machine.h"
#include "prtdumps/ega.h"

namespace graphics {

namespace {

// Origin codes 1..9: column 0 left, 1 centre, 2 right; row 0 bottom, 1 middle, 2 top.
// Any other code places the text as code 1 does.
int OriginColumn(int16_t origin) {
    return origin >= 1 && origin <= 9 ? (origin - 1) / 3 : 0;
}
int OriginRow(int16_t origin) {
    return origin >= 1 && origin <= 9 ? (origin - 1) % 3 : 0;
}

void AnchorToDevice(float x, float y) {
    state.curX = WorldToDevice(x, state.worldXMin, state.xScale, state.logX);
    state.curY = WorldToDevice(y, state.worldYMin, state.yScale, state.logY);
}

// The pen goes up to the label point even when it lies outside the clip rectangle.
void PositionLabelPen() {
    state.lastOutside = OutsideClip(state.curX, state.curY);
    PlotterPenUpTo(state.curX, state.curY);
}

void PlotLabel(const strings::CountedString& text, int16_t size, bool vertical) {
    hpplot::SendLabelStart(state.device, size, vertical);
    PositionLabelPen();
    hpplot::SendLabelText(state.device, text, vertical);
}

// One character of the ROM font with its cell's lower left corner at (curX, curY).
void DrawCharacter(char ch, int16_t size) {
    const GraphicsState& s = state;
    if (size <= 0) return;
    platform::Memory& mem = platform::machine().mem;
    platform::FarPtr glyph = s.fontAddress + 8u * uint8_t(ch);
    for (int r = 0; r < 8; ++r) {
        uint8_t bits = mem.read8(glyph + unsigned(r));
        if (bits == 0) continue;
        for (int k = 7; k >= 0; --k) {
            if (!(bits & (1 << k))) continue;
            int left = s.curX + (7 - k) * size, bottom = s.curY + (7 - r) * size;
            for (int py = bottom; py < bottom + size; ++py)
                for (int px = left; px < left + size; ++px) {
                    if (px > s.clipRight || py > s.clipTop) continue;
                    if (s.egaMode)
                        prtdumps::EgaPutPixel(int16_t(px), int16_t(py), s.screenColour);
                    else
                        crt::PutPixel(int16_t(px), int16_t(py));
                }
        }
    }
}

} // namespace

void DrawLabel(const strings::CountedString& text, float x, float y, int16_t size, int16_t origin) {
    GraphicsState& s = state;
    const bool plotter = IsPlotter(s.device);
    const int W = plotter ? 29 : 4, H = plotter ? 85 : 4;
    const int n = text.length();
    AnchorToDevice(x, y);
    const int column = OriginColumn(origin), row = OriginRow(origin);
    s.curX = int16_t(s.curX - column * n * size * W);
    s.curY = int16_t(s.curY - row * H * size);
    if (!plotter) {
        for (int i = 1; i <= n; ++i) {
            DrawCharacter(text[i], size);
            s.curX = int16_t(s.curX + 8 * size);
        }
        return;
    }
    s.curY = int16_t(s.curY + H * size / 2);
    PlotLabel(text, size, false);
    s.curX = int16_t(s.curX + 2 * n * size * W);
}

void DrawVerticalLabel(const strings::CountedString& text, float x, float y, int16_t size,
                       int16_t origin) {
    GraphicsState& s = state;
    const bool plotter = IsPlotter(s.device);
    const int A = plotter ? 85 : 4, B = plotter ? 29 : 4;
    const int n = text.length();
    AnchorToDevice(x, y);
    const int column = OriginColumn(origin), row = OriginRow(origin);
    if (!plotter) {
        // Upright characters stacked downwards from the first one.
        // curY shift in units of B x size: 2(n - 1), n - 2 or -2 for bottom, middle, top.
        static constexpr int kPerChar[3] = {2, 1, 0};
        s.curX = int16_t(s.curX - column * A * size);
        s.curY = int16_t(s.curY + (kPerChar[row] * n - 2) * B * size);
        for (int i = 1; i <= n; ++i) {
            DrawCharacter(text[i], size);
            s.curY = int16_t(s.curY - 8 * size);
        }
        return;
    }
    s.curX = int16_t(s.curX + (2 - column) * B * size);
    s.curY = int16_t(s.curY - row * (n - 1) * B * size);
    PlotLabel(text, size, true);
    s.curY = int16_t(s.curY + 2 * n * size * B);
}

void DrawCircle(float x, float y, float radius, int16_t aspectNum, int16_t aspectDen) {
    GraphicsState& s = state;
    const int16_t r = RoundEven((long double)s.deviceXMax * radius);
    if (IsPlotter(s.device)) {
        if (s.device == hpplot::kEncodedDevice) {
            int16_t cx = WorldToDevice(x, s.worldXMin, s.xScale, s.logX);
            MoveTo(DeviceToWorld(float(cx + r), s.worldXMin, s.xScale, s.logX), y);
        } else {
            MoveTo(x, y);
        }
        hpplot::SendCircle(s.device, r);
        return;
    }
    if (s.cgaMode) {
        aspectNum = int16_t(2 * aspectNum);
        aspectDen = int16_t(3 * aspectDen);
    }
    const bool scaled = aspectNum != aspectDen;
    const int16_t cx = WorldToDevice(x, s.worldXMin, s.xScale, s.logX);
    const int16_t cy = WorldToDevice(y, s.worldYMin, s.yScale, s.logY);
    int16_t a = int16_t(r * 64), b = 0; // 6 fraction bits
    bool first = true;
    DeviceMoveTo(int16_t(cx + a / 64), cy);
    for (;;) {
        int32_t yOffset = b / 64;
        if (scaled) yOffset = yOffset * aspectNum / aspectDen;
        DeviceDrawTo(int16_t(cx + a / 64), int16_t(cy + yOffset));
        const int16_t oldA = a, oldB = b;
        a = int16_t(a - b / 256);
        b = int16_t(b + a / 512);
        if (first && b < 0) first = false;
        if (!(b <= 0 || first)) break;
        // A radius too small for the recurrence to move never closes the figure.
        if (a == oldA && b == oldB) break;
    }
}

} // namespace graphics

// Screen adapter detection and the screen side of opening and ending a plot.
#include "graphics/screen_session.h"

#include "crt/raster.h"
#include "graphics/graphics.h"

namespace graphics {

void OpenScreenPlot() {
    state.screenDevice = true;
    crt::OpenRasterScreen();
}

void EndScreenPlot() {
    crt::ShowTextPage();
}

void GraphicsInit(int16_t) {}

void PrintScreen() {}

} // namespace graphics

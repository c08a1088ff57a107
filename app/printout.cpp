// The screen build's last question: the finished chart on the Epson printer.
#include "app/dialog.h"
#include "app/phases.h"
#include "crt/raster.h"
#include "graphics/graphics.h"

namespace app {

void OfferPrintout() {
    if (!AskYes(19, kPrintoutPrompt)) return;
    crt::ShowGraphicsPage();
    graphics::PrintScreenEpson(1);
    crt::ShowTextPage();
}

} // namespace app

#include "platform/host/screen_snapshot.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/core/output_file.h"
#include "platform/host/monitor_picture.h"
#include "platform/host/screen_png.h"

namespace platform {

void ScreenSnapshots::keyWanted() {
    if (waiting_) return;
    waiting_ = true;
    const auto* displays = m_.get<DisplayRegistry>();
    GraphicsAdapter* shown = displays ? displays->pictureShown() : nullptr;
    if (!shown) return;
    const std::string path =
        outputPath(m_.config().outputDir, "screen-" + std::to_string(saved_ + 1) + ".png");
    const bool raw = m_.config().extra.count("raw-pictures") != 0;
    const ScreenPicture picture = shown->picture();
    const std::string png = screenPicturePng(raw ? picture : monitorPicture(picture));
    OutputFile out(path);
    if (png.empty()) out.fail("the picture could not be encoded");
    out.write(png);
    if (!out.close()) return;
    ++saved_;
    if (auto* kb = m_.get<KeyboardBios>(); kb && kb->host()) {
        kb->host()->note("[graphics screen saved as " + path + " \u2014 press a key]");
        noted_ = true;
    }
}

void ScreenSnapshots::keyDelivered() {
    waiting_ = false;
    if (!noted_) return;
    noted_ = false;
    if (auto* kb = m_.get<KeyboardBios>(); kb && kb->host()) kb->host()->note({});
}

ScreenSnapshots* screenSnapshots(Machine& m) {
    return m.get<ScreenSnapshots>();
}

} // namespace platform

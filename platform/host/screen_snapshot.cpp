#include "platform/host/screen_snapshot.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/core/output_file.h"
#include "platform/host/screen_png.h"

#include <utility>

namespace platform {

std::string ScreenSnapshots::save() {
    const std::string path =
        outputPath(m_.config().outputDir, "screen-" + std::to_string(saved_ + 1) + ".png");
    const std::string png = raw_ ? screenPicturePng(shot_) : monitorPicturePng(shot_);
    OutputFile out(path);
    if (png.empty()) out.fail("the picture could not be encoded");
    out.write(png);
    if (!out.close()) return {};
    ++saved_;
    std::swap(lastSaved_, shot_.pixels);
    return path;
}

void ScreenSnapshots::keyWanted() {
    if (waiting_) return;
    waiting_ = true;
    if (saveChangedBesideText()) return;
    const auto* displays = m_.get<DisplayRegistry>();
    GraphicsAdapter* shown = displays ? displays->pictureShown() : nullptr;
    if (!shown) return;
    // A key typed before the picture was on the screen does not end its wait: it was meant for
    // what came before (a second Enter typed while the chart was still being drawn).
    auto* kb = m_.get<KeyboardBios>();
    if (kb && kb->interactive()) {
        m_.hostCheckNow();
        kb->dropTypedAhead();
    }
    shown->capture(shot_);
    const std::string path = save();
    if (path.empty()) return;
    if (kb && kb->host()) {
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

bool ScreenSnapshots::saveChangedBesideText() {
    const auto* video = m_.get<VideoBios>();
    const auto* displays = m_.get<DisplayRegistry>();
    // Only a text page on a display of its own is seen beside a shown picture.
    if (!video || !displays || !video->textPageVisible()) return false;
    GraphicsAdapter* shown = displays->pictureShown();
    if (!shown) return false;
    shown->capture(shot_);
    if (shot_.pixels != lastSaved_) save();
    return true;
}

void ScreenSnapshots::answerWanted() {
    saveChangedBesideText();
}

ScreenSnapshots* screenSnapshots(Machine& m) {
    return m.get<ScreenSnapshots>();
}

} // namespace platform

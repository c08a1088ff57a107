/*
 * Saves the graphics screen as a numbered PNG when the program begins to wait for a key, and shows
 * the host a note until the key arrives. The two calls work as a pair: waiting_ limits one wait to
 * one picture however often the key is asked for, and noted_ remembers that there is a note to
 * take down.
 */
#include "platform/screen_snapshot.h"

#include "platform/keyboard_bios.h"
#include "platform/screen_png.h"

#include <fstream>

namespace platform {

void ScreenSnapshots::keyWanted() {
    if (waiting_) return;
    // Set before the checks below, so a wait that starts without a graphics screen takes no
    // picture later on.
    waiting_ = true;
    const auto* displays = m_.get<DisplayRegistry>();
    GraphicsAdapter* shown = displays ? displays->shownGraphics() : nullptr;
    if (!shown) return;
    const std::string name = "screen-" + std::to_string(saved_ + 1) + ".png";
    const std::string png = screenPicturePng(shown->picture());
    std::ofstream out(m_.config().outputDir + "/" + name, std::ios::binary);
    out.write(png.data(), std::streamsize(png.size()));
    // A failure seen here leaves the count alone, and the next wait uses the same name again.
    if (!out) return;
    ++saved_;
    if (auto* kb = m_.get<KeyboardBios>(); kb && kb->host()) {
        kb->host()->note("[graphics screen saved as " + name + " \u2014 press a key]");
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

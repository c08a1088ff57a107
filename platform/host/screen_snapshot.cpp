#include "platform/host/screen_snapshot.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/core/output_file.h"
#include "platform/formats/workers.h"
#include "platform/host/screen_png.h"

#include <system_error>
#include <utility>

namespace platform {

// A picture being encoded and written on a thread of the pool: the file, listed where it was
// opened, the picture, and whether the file was written whole.
struct ScreenSnapshots::Pending {
    explicit Pending(const std::string& path)
        : file(path, OutputFile::Target::File, OutputFile::Listed::whereOpened) {}
    OutputFile file;
    ScreenPicture picture;
    bool written = false;
    Workers::Task task;
};

ScreenSnapshots::ScreenSnapshots(Machine& m, bool raw) : m_(m), raw_(raw) {
    m_.addKeyWaitObserver(this);
    // Storage for two pictures of the largest screen, its pages taken on a thread of the pool
    // while the system starts (a page first touched costs more than the pixels written on it);
    // a third is made when the second is taken.
    prepareNext();
    prepareNext();
}

void ScreenSnapshots::prepareNext() {
    if (prepared_ == kPrepared) return;
    Prepared& p = storage_[prepared_++];
    try {
        p.task = Workers::start([&p] { p.pixels.resize(720 * 350); });
    } catch (const std::system_error&) {
        // no thread to be had: the pictures take their storage when they are taken
    }
}

ScreenSnapshots::~ScreenSnapshots() {
    m_.removeKeyWaitObserver(this);
    settle();
    for (Prepared& p : storage_)
        p.task.wait();
}

namespace {

// Encodes the picture into the file and closes it: true when it was written whole.
bool WritePicture(const ScreenPicture& picture, bool raw, OutputFile& out) {
    const std::string png = raw ? screenPicturePng(picture) : monitorPicturePng(picture);
    if (png.empty()) out.fail("the picture could not be encoded");
    out.write(png);
    return out.close();
}

// Whether a note reaches anyone: a picture is then written before it is named there.
bool NotesShown(const KeyboardBios* kb) {
    return kb && kb->host() && kb->host()->showsNotes();
}

} // namespace

std::string ScreenSnapshots::save(bool inBackground, const FrozenScreen& make) {
    // A picture written in the foreground is named when those before it are done; one in the
    // background takes the number after those still being written, and waits only when several
    // are (each holds its pixels).
    if (!inBackground)
        settle();
    else if (pending_.size() >= kMostPending)
        settleOldest();
    const int number = saved_ + int(pending_.size()) + 1;
    const std::string path =
        outputPath(m_.config().outputDir, "screen-" + std::to_string(number) + ".png");
    if (inBackground) {
        auto pending = std::make_unique<Pending>(path);
        std::swap(pending->picture, shot_);
        Pending& p = *pending;
        if (!p.file.ok()) {
            // Not even made: the number goes to the next picture.
            p.file.close();
            spares_.push_back(std::move(p.picture.pixels));
            return {};
        }
        auto write = [&p, raw = raw_, make] {
            if (make) make(p.picture);
            p.written = WritePicture(p.picture, raw, p.file);
        };
        try {
            p.task = Workers::start(write);
        } catch (const std::system_error&) {
            write(); // no thread to be had
        }
        pending_.push_back(std::move(pending));
        return path;
    }
    if (make) make(shot_);
    OutputFile out(path);
    if (!WritePicture(shot_, raw_, out)) return {};
    ++saved_;
    std::swap(lastSaved_, shot_.pixels);
    return path;
}

void ScreenSnapshots::settle() {
    while (!pending_.empty())
        settleOldest();
}

void ScreenSnapshots::settleOldest() {
    if (pending_.empty()) return;
    std::unique_ptr<Pending> p = std::move(pending_.front());
    pending_.pop_front();
    try {
        p->task.wait();
    } catch (...) {
        p->file.fail("the picture could not be encoded");
        p->written = false;
    }
    if (!p->written) {
        spares_.push_back(std::move(p->picture.pixels));
        return;
    }
    ++saved_;
    // The pixels saved are kept to compare, and the storage of those before is kept for a shot.
    if (lastSaved_.capacity() > 0) spares_.push_back(std::move(lastSaved_));
    lastSaved_ = std::move(p->picture.pixels);
}

void ScreenSnapshots::takeStorage() {
    // Storage whose pages are taken already: that of pictures written since, if any.
    while (!pending_.empty() && pending_.front()->task.done())
        settleOldest();
    if (shot_.pixels.capacity() == 0 && !spares_.empty()) {
        shot_.pixels = std::move(spares_.back());
        spares_.pop_back();
    }
    for (std::size_t k = 0; k < prepared_ && shot_.pixels.capacity() == 0; ++k) {
        Prepared& p = storage_[k];
        p.task.wait();
        if (p.pixels.capacity() == 0) continue; // taken already
        std::swap(shot_.pixels, p.pixels);
        if (k + 1 == prepared_) prepareNext();
    }
}

void ScreenSnapshots::capture(GraphicsAdapter& shown) {
    takeStorage();
    shown.capture(shot_);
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
    // The picture as it is now, made where it is written.
    takeStorage();
    const bool told = NotesShown(kb);
    const std::string path = save(!told, shown->freeze());
    if (path.empty()) return;
    if (told) {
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
    capture(*shown);
    settle();
    if (shot_.pixels != lastSaved_) {
        const auto* kb = m_.get<KeyboardBios>();
        save(!NotesShown(kb));
    }
    return true;
}

void ScreenSnapshots::answerWanted() {
    saveChangedBesideText();
}

ScreenSnapshots* screenSnapshots(Machine& m) {
    return m.get<ScreenSnapshots>();
}

} // namespace platform

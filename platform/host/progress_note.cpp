#include "platform/host/progress_note.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/core/output_file.h"
#include "platform/core/progress.h"
#include "platform/host/screen_snapshot.h"

#include <cstdio>

namespace platform {

namespace {
constexpr auto kShowAfter = std::chrono::seconds(1);
constexpr auto kTellAfter = std::chrono::seconds(10);
constexpr auto kRewrite = std::chrono::milliseconds(250);
} // namespace

std::string countText(uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

ProgressNote::ProgressNote(Machine& m, std::string program)
    : m_(m), program_(std::move(program)), runStart_(std::chrono::steady_clock::now()) {
    m_.addPoller(this);
}

ProgressNote::~ProgressNote() {
    m_.removePoller(this);
}

void ProgressNote::look() {
    const WorkProgress& p = currentProgress();
    const auto now = std::chrono::steady_clock::now();
    // The same work as before, or none, and nothing to show yet: the note stays as it is. (The
    // system's waits pass here at every poll: the parts looked up below are not looked for.)
    if (p.what == seen_ && (!p.what || now - workStart_ < kShowAfter)) return;
    const auto* kb = m_.get<KeyboardBios>();
    ConsoleHost* host = kb ? kb->host() : nullptr;
    const ScreenSnapshots* snapshots = screenSnapshots(m_);
    if (snapshots && snapshots->waiting()) host = nullptr; // the key wait's note stands there
    if (p.what != seen_) {
        seen_ = p.what;
        workStart_ = now;
        if (shown_ && host && !p.what) host->note({});
        shown_ = false;
    }
    if (!p.what || now - workStart_ < kShowAfter) return;
    std::string text = std::string("drawing ") + p.what + ": " + countText(p.done);
    if (p.total > p.done) text += " of " + countText(p.total);
    text += ", " + countText((outputBytesWritten() + 1023) / 1024) + " KB written";
    if (host && !host->lineMode()) {
        if (shown_ && now - written_ < kRewrite) return;
        host->note("[" + text + "]");
        shown_ = true;
        written_ = now;
    } else if (!told_ && now - runStart_ > kTellAfter) {
        // Nobody sees a note line: one line says that the run is at work, and on what.
        told_ = true;
        std::fprintf(stderr, "%s: still at work after %lld s: %s\n", program_.c_str(),
                     static_cast<long long>(
                         std::chrono::duration_cast<std::chrono::seconds>(now - runStart_).count()),
                     text.c_str());
    }
}

} // namespace platform

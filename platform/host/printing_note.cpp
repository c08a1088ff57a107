#include "platform/host/printing_note.h"

#include "platform/bios/keyboard_bios.h"
#include "platform/bios/printer_bios.h"
#include "platform/host/screen_snapshot.h"

#include <string>

namespace platform {

namespace {
// The note goes this long after the last byte; its count is written again at most this often.
constexpr auto kQuiet = std::chrono::milliseconds(400);
constexpr auto kRewrite = std::chrono::milliseconds(250);
} // namespace

PrintingNote::PrintingNote(Machine& m) : m_(m) {
    m_.addPoller(this);
    if (auto* printer = m_.get<PrinterBios>()) printer->watch([this] { printed(); });
}

PrintingNote::~PrintingNote() {
    if (auto* printer = m_.get<PrinterBios>()) printer->watch({});
    m_.removePoller(this);
}

ConsoleHost* PrintingNote::noteHost() const {
    const ScreenSnapshots* snapshots = screenSnapshots(m_);
    if (snapshots && snapshots->waiting()) return nullptr;
    const auto* kb = m_.get<KeyboardBios>();
    return kb ? kb->host() : nullptr;
}

void PrintingNote::printed() {
    // The first byte and every 64th after it look at the clock: a page has tens of thousands,
    // and the count is shown in KB. When the note was written (or could not be) within the
    // last quarter of a second, it stays as it is.
    if (bytes_++ % 64 != 0) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - written_ < kRewrite) return;
    written_ = now;
    ConsoleHost* host = noteHost();
    if (!host) return;
    host->note("[printing on LPT1: " + std::to_string((bytes_ + 1023) / 1024) + " KB sent]");
    shown_ = true;
    seen_ = bytes_;
    changed_ = now;
}

void PrintingNote::look() {
    if (!shown_) return;
    // The last byte counts from the first look that finds it sent.
    const auto now = std::chrono::steady_clock::now();
    if (bytes_ != seen_) {
        seen_ = bytes_;
        changed_ = now;
        return;
    }
    if (now - changed_ < kQuiet) return;
    shown_ = false;
    if (ConsoleHost* host = noteHost()) host->note({});
}

} // namespace platform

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
    ++bytes_;
    const auto now = std::chrono::steady_clock::now();
    changed_ = now;
    if (shown_ && now - written_ < kRewrite) return;
    ConsoleHost* host = noteHost();
    if (!host) return;
    host->note("[printing on LPT1: " + std::to_string((bytes_ + 1023) / 1024) + " KB sent]");
    shown_ = true;
    written_ = now;
}

void PrintingNote::look() {
    if (!shown_ || std::chrono::steady_clock::now() - changed_ < kQuiet) return;
    shown_ = false;
    if (ConsoleHost* host = noteHost()) host->note({});
}

} // namespace platform

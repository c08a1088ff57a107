#include "platform/host/front_ends.h"

#include "platform/core/program_exit.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

bool graphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

} // namespace

FrontEnds::FrontEnds(Machine& m, const std::string& program, const HostOptions& options) {
    const DisplayChoice display = options.display;
    const bool inputTerminal = isatty(0) != 0;
    if (display == DisplayChoice::Window ||
        (display == DisplayChoice::Auto && inputTerminal && graphicalSession())) {
        // At a terminal the window is the keyboard too and the terminal is left alone; with
        // answers from a file the window only shows the run.
        std::string why;
        window_ = WindowScreen::open(m, program, inputTerminal, why);
        if (!window_ && display == DisplayChoice::Window)
            throw ProgramExit(2, "no window can be opened: " + why);
        if (window_ && inputTerminal) {
            beside_ = std::make_unique<TerminalBesideWindow>(
                m, program + ": the dialog is in the window \"" + window_->name() +
                       "\": type there (what is typed here is discarded)");
            return;
        }
    }
    terminal_ = std::make_unique<TerminalHost>(m);
    if (display != DisplayChoice::None) terminal_->showPictures(options.terminalGraphics);
}

FrontEnds::~FrontEnds() {
    finish();
}

void FrontEnds::finish() {
    if (terminal_) terminal_->finish();
    if (window_) window_->finish();
    if (beside_) beside_->finish(); // the dialog into the scrollback once the window is gone
}

} // namespace platform

#include "platform/host/front_ends.h"

#include "platform/core/program_exit.h"

#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {

std::string displayChoice(const MachineConfig& config) {
    const auto chosen = config.extra.find("display");
    return chosen == config.extra.end() ? "auto" : chosen->second;
}

bool graphicalSession() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

} // namespace

FrontEnds::FrontEnds(Machine& m, const std::string& program) {
    const std::string display = displayChoice(m.config());
    const bool inputTerminal = isatty(0) != 0;
    if (display == "window" || (display == "auto" && inputTerminal && graphicalSession())) {
        // At a terminal the window is the keyboard too and the terminal is left alone; with
        // answers from a file the window only shows the run.
        std::string why;
        window_ = WindowScreen::open(m, program, inputTerminal, why);
        if (!window_ && display == "window")
            throw ProgramExit(2, "no window can be opened: " + why);
        if (window_ && inputTerminal) return;
    }
    terminal_ = std::make_unique<TerminalHost>(m);
    if (display != "none") {
        const auto option = m.config().extra.find("terminal-graphics");
        terminal_->showPictures(option == m.config().extra.end() ? "auto" : option->second);
    }
}

FrontEnds::~FrontEnds() {
    finish();
}

void FrontEnds::finish() {
    if (terminal_) terminal_->finish();
    if (window_) window_->finish();
}

} // namespace platform

// The host's views of the virtual PC, as --display chooses them: the terminal (its text page,
// and pictures of the graphics pages), a window per monitor, or only the text page at a terminal
// and the saved pictures. auto takes a window when a graphical session can be opened and the
// input is a terminal, the terminal when input and output are one, and nothing otherwise, so that
// runs from an answers file never wait.
#pragma once
#include "platform/core/machine.h"
#include "platform/host/host_options.h"
#include "platform/host/terminal.h"
#include "platform/host/window_screen.h"

#include <memory>
#include <string>

namespace platform {

class FrontEnds {
  public:
    // Ends the program (exit code 2) when the window asked for cannot be opened.
    FrontEnds(Machine& m, const std::string& program, const HostOptions& options);
    ~FrontEnds();
    // Draws the last frames and gives the terminal and the windows back; safe to call more than
    // once.
    void finish();

    TerminalHost* terminal() const { return terminal_.get(); }
    WindowScreen* window() const { return window_.get(); }

  private:
    std::unique_ptr<WindowScreen> window_;
    std::unique_ptr<TerminalHost> terminal_;
    std::unique_ptr<TerminalBesideWindow> beside_;
};

} // namespace platform

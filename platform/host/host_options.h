// The options of the host's side of a run: how the virtual PC is shown and what the host's
// parts do with it. The machine never sees them; the launcher hands them to the host's parts.
#pragma once
#include <string>

namespace platform {

// Where the screen is shown (--display).
enum class DisplayChoice {
    Auto,     // a window when a graphical session can be opened and the input is a terminal,
              // else the terminal when input and output are one, else none
    Window,   // a window per monitor
    Terminal, // the terminal: the text page as characters, the graphics pages as pictures
    None      // no pictures shown; the text page still at a terminal
};

struct HostOptions {
    DisplayChoice display = DisplayChoice::Auto;
    // The kind of pictures in the terminal (--terminal-graphics): auto, sixel, kitty, iterm2,
    // symbols.
    std::string terminalGraphics = "auto";
    // Screen pictures saved one pixel per pixel of the adapter, not at the monitor's 4:3.
    bool rawPictures = false;
    // The clock follows the host's in every case, not only where someone can notice.
    bool realTime = false;
    // No transcript of an answers-file run on standard output.
    bool quiet = false;
};

} // namespace platform

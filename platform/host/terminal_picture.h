// Pictures in a terminal (libchafa): sixel, the kitty graphics protocol or iTerm2 inline images
// where the terminal has them, a mosaic of Unicode block and line symbols in colour elsewhere.
// The picture is fitted at 4:3 into the terminal's cells (their pixel size as the terminal tells
// it, or the usual 1:2 of a cell when it does not). libchafa is loaded at its first use.
#pragma once
#include "platform/video/display.h"

#include <memory>
#include <string>

namespace platform {

enum class PictureProtocol { Symbols, Sixel, Kitty, Iterm2 };

// The protocol an option names ("sixel", "kitty", "iterm2", "symbols"), or for "auto" (or
// nothing) what the environment says of the terminal (TERM, TERM_PROGRAM, KITTY_WINDOW_ID, ...;
// symbols when libchafa cannot be loaded). Inside tmux or screen, whatever TERM says: the
// mosaic, unless tmux passes image sequences through (allow-passthrough on) to a terminal the
// environment names (kitty, iTerm2), whose protocol is then used through it.
PictureProtocol pictureProtocol(const std::string& option, char** envp);

struct TerminalCells {
    int columns, rows;         // room for the picture, in cells
    int cellWidth, cellHeight; // pixels of one cell (0: not known)
};

class TerminalPicture {
  public:
    // Pictures for the terminal the environment describes; nullptr, with why naming libchafa and
    // telling what the loader said, when libchafa cannot be loaded.
    static std::unique_ptr<TerminalPicture> open(PictureProtocol protocol, char** envp,
                                                 std::string& why);
    ~TerminalPicture();
    TerminalPicture(const TerminalPicture&) = delete;
    TerminalPicture& operator=(const TerminalPicture&) = delete;

    PictureProtocol protocol() const { return protocol_; }
    // The bytes that draw the picture from the cursor on, at 4:3 within the room, leaving the
    // cursor below it; how many rows and columns it takes.
    std::string draw(const ScreenPicture& picture, const TerminalCells& room, int& usedColumns,
                     int& usedRows) const;
    // The bytes that take pictures away where the terminal keeps them apart from the text (kitty).
    std::string erase() const;

  private:
    explicit TerminalPicture(PictureProtocol protocol);
    // The picture's bytes for the terminal itself (draw wraps them for tmux).
    std::string sequence(const ScreenPicture& picture, const TerminalCells& room, int& usedColumns,
                         int& usedRows) const;
    // kitty and iTerm2: the picture as a PNG file over columns x rows cells.
    std::string pngImage(const ScreenPicture& picture, int columns, int rows) const;
    struct Info;
    PictureProtocol protocol_;
    bool throughTmux_ = false; // inside tmux, whose pass-through is on (or the kind was asked for)
    std::unique_ptr<Info> info_;
};

} // namespace platform

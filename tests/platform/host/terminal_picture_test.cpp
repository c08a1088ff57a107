#include "platform/host/terminal_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PictureProtocol;

// What the terminal's environment says it can show, and what an option asks for instead.
TEST(TerminalPicture, ProtocolFromTheEnvironmentOrTheOption) {
    struct Case {
        const char* option;
        std::vector<const char*> env;
        PictureProtocol protocol;
    } cases[] = {
        {"auto", {"TERM=xterm-256color"}, PictureProtocol::Symbols},
        {"auto", {"TERM=dumb"}, PictureProtocol::Symbols},
        {"auto", {}, PictureProtocol::Symbols},
        {"auto", {"TERM=foot"}, PictureProtocol::Sixel},
        {"auto", {"TERM=mlterm"}, PictureProtocol::Sixel},
        {"auto", {"TERM=xterm-kitty"}, PictureProtocol::Kitty},
        {"auto", {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, PictureProtocol::Iterm2},
        {"sixel", {"TERM=dumb"}, PictureProtocol::Sixel},
        {"kitty", {"TERM=foot"}, PictureProtocol::Kitty},
        {"iterm2", {"TERM=xterm"}, PictureProtocol::Iterm2},
        {"symbols", {"TERM=xterm-kitty"}, PictureProtocol::Symbols},
        // In a multiplexer the mosaic, unless its pass-through is on (not here: no tmux server
        // answers for this one).
        {"auto", {"TERM=foot", "TMUX=/tmp/tmux-0/none,1,0"}, PictureProtocol::Symbols},
        {"auto", {"TERM=xterm-kitty", "STY=1.pts-0.host"}, PictureProtocol::Symbols},
        {"auto", {"TERM=screen-256color", "KITTY_WINDOW_ID=1"}, PictureProtocol::Symbols},
        {"auto", {"TERM=tmux-256color"}, PictureProtocol::Symbols},
        {"sixel", {"TERM=foot", "TMUX=/tmp/tmux-0/none,1,0"}, PictureProtocol::Sixel},
    };
    for (Case& c : cases) {
        std::vector<char*> env;
        for (const char* e : c.env)
            env.push_back(const_cast<char*>(e));
        env.push_back(nullptr);
        EXPECT_EQ(platform::pictureProtocol(c.option, env.data()), c.protocol)
            << c.option << " " << (c.env.empty() ? "" : c.env[0]);
    }
}

// An image takes the largest 4:3 box of whole cells in the room, the mosaic the whole room; each
// protocol writes its own kind of image (a symbol mosaic one line of cells per row; kitty and
// iTerm2 a PNG file, in base64).
TEST(TerminalPicture, FourByThreeInTheCellsOfEachProtocol) {
    platform::ScreenPicture chart = platform::blackPicture(640, 200);
    for (int x = 0; x < 640; ++x)
        chart.pixels[100 * 640 + std::size_t(x)] = 0xFFFFFF;
    struct Case {
        PictureProtocol protocol;
        platform::TerminalCells room;
        int columns, rows;
        const char* introducer;
    } cases[] = {
        {PictureProtocol::Symbols, {80, 24, 0, 0}, 80, 24, "\xe2\x96"}, // U+2580.. blocks
        {PictureProtocol::Symbols, {60, 40, 0, 0}, 60, 40, "\xe2\x96"},
        {PictureProtocol::Symbols, {200, 50, 8, 16}, 200, 50, "\xe2\x96"},
        {PictureProtocol::Sixel, {80, 24, 0, 0}, 64, 24, "\x1bP"},
        {PictureProtocol::Kitty, {80, 24, 0, 0}, 64, 24, "\x1b_G"},
        {PictureProtocol::Iterm2, {80, 24, 0, 0}, 64, 24, "\x1b]1337;File="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.protocol) << " " << c.room.columns << "x" << c.room.rows);
        char term[] = "TERM=xterm-256color";
        char* env[] = {term, nullptr};
        std::string why;
        const auto picture = platform::TerminalPicture::open(c.protocol, env, why);
        ASSERT_TRUE(picture) << why;
        int columns = 0, rows = 0;
        const std::string out = picture->draw(chart, c.room, columns, rows);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(rows, c.rows);
        EXPECT_NE(out.find(c.introducer), std::string::npos);
        if (c.protocol == PictureProtocol::Kitty || c.protocol == PictureProtocol::Iterm2) {
            EXPECT_NE(out.find("iVBORw0KGgo"), std::string::npos) << "a PNG file";
            EXPECT_LT(out.size(), 20000u);
        }
        if (c.protocol == PictureProtocol::Symbols) {
            EXPECT_EQ(out.find("\x1bP"), std::string::npos) << "no image bytes in a mosaic";
            std::size_t lines = 1;
            for (char ch : out)
                lines += ch == '\n';
            EXPECT_EQ(lines - (out.back() == '\n'), std::size_t(c.rows));
        }
    }
}

} // namespace

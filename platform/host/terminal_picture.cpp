/*
 * Turns a picture into the bytes that show it in a terminal; writing them out is left to the
 * caller. pictureProtocol picks the protocol from an option or the environment, and open then
 * builds an object that holds libchafa's function table and its description of the terminal. draw
 * calls sequence, which fits the picture into whole cells and either has pngImage wrap a PNG
 * (kitty, iTerm2) or has chafa render pixels (sixel, symbols). The result is wrapped for tmux
 * last, so the code that builds sequences need not know of the multiplexer.
 */
#include "platform/host/terminal_picture.h"

#include "platform/core/host_library.h"
#include "platform/host/monitor_picture.h"

#include "platform/host/screen_png.h"

#include <algorithm>
#include <chafa.h>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

// Used for a cell dimension the terminal does not tell. The 1:2 ratio matters more than the size,
// since it decides how many columns go with a row at 4:3.
constexpr int kUsualCellWidth = 10, kUsualCellHeight = 20;

// The functions of libchafa the pictures use (and one of the GLib it brings); loaded when the
// first picture is drawn or the terminal is asked what it can show.
#define SPUR_CHAFA_FUNCTIONS(F)                                                                    \
    F(chafa_term_db_get_default)                                                                   \
    F(chafa_term_db_detect)                                                                        \
    F(chafa_term_db_get_fallback_info)                                                             \
    F(chafa_term_info_have_seq)                                                                    \
    F(chafa_term_info_supplement)                                                                  \
    F(chafa_term_info_unref)                                                                       \
    F(chafa_canvas_config_new)                                                                     \
    F(chafa_canvas_config_set_geometry)                                                            \
    F(chafa_canvas_config_set_cell_geometry)                                                       \
    F(chafa_canvas_config_set_pixel_mode)                                                          \
    F(chafa_canvas_config_set_symbol_map)                                                          \
    F(chafa_canvas_config_set_canvas_mode)                                                         \
    F(chafa_canvas_config_unref)                                                                   \
    F(chafa_symbol_map_new)                                                                        \
    F(chafa_symbol_map_add_by_tags)                                                                \
    F(chafa_symbol_map_unref)                                                                      \
    F(chafa_canvas_new)                                                                            \
    F(chafa_canvas_draw_all_pixels)                                                                \
    F(chafa_canvas_print)                                                                          \
    F(chafa_canvas_unref)                                                                          \
    F(g_string_free)                                                                               \
    F(g_base64_encode)                                                                             \
    F(g_free)
// Calls go through this table, not to linked symbols, so a chafa or GLib function newly used below
// must also be added to the list above.
struct Chafa {
    static constexpr const char* kSoname = "libchafa.so.0";
    SPUR_HOST_FUNCTIONS(SPUR_CHAFA_FUNCTIONS)
};

// Returns a pointer into envp itself, or nullptr when the name is absent; a variable set to
// nothing gives an empty string, which still counts as present for callers that test the pointer.
// The '=' check keeps TERM from matching TERM_PROGRAM=..., and a null envp finds nothing.
const char* environmentValue(char** envp, const char* name) {
    const std::size_t n = std::strlen(name);
    for (char** e = envp; e && *e; ++e)
        if (std::strncmp(*e, name, n) == 0 && (*e)[n] == '=') return *e + n + 1;
    return nullptr;
}

// Inside tmux or screen the terminal's name is the multiplexer's (or whatever the user set), and
// image sequences reach the terminal outside only through tmux's pass-through, when it is on.
bool inMultiplexer(char** envp) {
    const char* term = environmentValue(envp, "TERM");
    // The prefixes also match names such as screen-256color. TERM alone can decide here, with
    // neither TMUX nor STY set; tmuxPassesThrough then answers false and the mosaic is chosen.
    return environmentValue(envp, "TMUX") || environmentValue(envp, "STY") ||
           (term && (std::strncmp(term, "screen", 6) == 0 || std::strncmp(term, "tmux", 4) == 0));
}

bool tmuxPassesThrough(char** envp) {
    if (!environmentValue(envp, "TMUX")) return false;
    // Asks the tmux command through a shell and waits for it to finish. A missing tmux, or one
    // that does not know the option, prints nothing to stdout, so fgets fails and the answer is
    // no.
    FILE* p = popen("tmux show-options -gqv allow-passthrough 2>/dev/null", "r");
    if (!p) return false;
    char answer[16] = {};
    const bool read = std::fgets(answer, sizeof answer, p) != nullptr;
    pclose(p);
    // Prefixes are compared because fgets keeps the newline: the answer arrives as "on\n" or
    // "all\n". "off" differs from "on" at its second letter.
    return read && (std::strncmp(answer, "on", 2) == 0 || std::strncmp(answer, "all", 3) == 0);
}

// The picture protocol the terminal outside the multiplexer names in the environment it passed on.
PictureProtocol outerProtocol(char** envp) {
    const char* program = environmentValue(envp, "TERM_PROGRAM");
    const char* lcTerminal = environmentValue(envp, "LC_TERMINAL");
    // Kitty's variable is looked at first, so it wins when iTerm2's are set too.
    if (environmentValue(envp, "KITTY_WINDOW_ID")) return PictureProtocol::Kitty;
    if ((program && std::strcmp(program, "iTerm.app") == 0) ||
        (lcTerminal && std::strcmp(lcTerminal, "iTerm2") == 0))
        return PictureProtocol::Iterm2;
    return PictureProtocol::Symbols;
}

// The bytes for tmux to pass to the terminal outside: ESC P tmux; with every ESC doubled.
std::string throughTmux(const std::string& sequence) {
    std::string out = "\x1bPtmux;";
    for (char ch : sequence) {
        if (ch == '\x1b') out += '\x1b';
        out += ch;
    }
    return out + "\x1b\\";
}

} // namespace

// Defined here so that the header needs no chafa types. The table must be set before term, because
// the destructor releases term through it.
struct TerminalPicture::Info {
    const Chafa* chafa = nullptr;
    ChafaTermInfo* term = nullptr;
    ~Info() {
        if (term) chafa->chafa_term_info_unref(term);
    }
};

// A named protocol is taken at its word, before the environment or libchafa is consulted. Other
// text, "auto" included, goes on to detection.
PictureProtocol pictureProtocol(const std::string& option, char** envp) {
    if (option == "sixel") return PictureProtocol::Sixel;
    if (option == "kitty") return PictureProtocol::Kitty;
    if (option == "iterm2") return PictureProtocol::Iterm2;
    if (option == "symbols") return PictureProtocol::Symbols;
    // Settled before chafa is asked, because its detection would judge by an environment that
    // describes the multiplexer as well as the terminal outside.
    if (inMultiplexer(envp))
        return tmuxPassesThrough(envp) ? outerProtocol(envp) : PictureProtocol::Symbols;
    std::string why;
    const Chafa* c = hostLibrary<Chafa>(why);
    if (!c) return PictureProtocol::Symbols;
    ChafaTermInfo* info = c->chafa_term_db_detect(c->chafa_term_db_get_default(), envp);
    PictureProtocol p = PictureProtocol::Symbols;
    // The order is the preference when a terminal has several: kitty, then iTerm2, both of which
    // can take a PNG, then sixel.
    if (c->chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        p = PictureProtocol::Kitty;
    else if (c->chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        p = PictureProtocol::Iterm2;
    else if (c->chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        p = PictureProtocol::Sixel;
    c->chafa_term_info_unref(info);
    return p;
}

std::unique_ptr<TerminalPicture> TerminalPicture::open(PictureProtocol protocol, char** envp,
                                                       std::string& why) {
    const Chafa* c = hostLibrary<Chafa>(why);
    if (!c) return nullptr;
    std::unique_ptr<TerminalPicture> picture(new TerminalPicture(protocol));
    Info& info = *picture->info_;
    info.chafa = c;
    ChafaTermDb* db = c->chafa_term_db_get_default();
    info.term = c->chafa_term_db_detect(db, envp);
    // A protocol asked for by option works even where the terminal's entry does not list it.
    ChafaTermInfo* fallback = c->chafa_term_db_get_fallback_info(db);
    // Adds the sequences the detected entry lacks. The fallback is only read for this, so its
    // reference is released right after.
    c->chafa_term_info_supplement(info.term, fallback);
    c->chafa_term_info_unref(fallback);
    // The mosaic is ordinary text that tmux draws itself, so only image protocols need the
    // wrapper.
    picture->throughTmux_ =
        protocol != PictureProtocol::Symbols && environmentValue(envp, "TMUX") != nullptr;
    return picture;
}

TerminalPicture::TerminalPicture(PictureProtocol protocol)
    : protocol_(protocol), info_(std::make_unique<Info>()) {}

// Defaulted here, not in the header, because unique_ptr needs the complete Info to delete it.
TerminalPicture::~TerminalPicture() = default;

std::string TerminalPicture::draw(const ScreenPicture& picture, const TerminalCells& room,
                                  int& usedColumns, int& usedRows) const {
    std::string out = sequence(picture, room, usedColumns, usedRows);
    // Empty output stays empty, so that a picture that cannot be drawn does not send a bare
    // wrapper.
    return throughTmux_ && !out.empty() ? throughTmux(out) : out;
}

std::string TerminalPicture::pngImage(const ScreenPicture& picture, int columns, int rows) const {
    const std::string png = monitorPicturePng(picture);
    if (png.empty()) return {};
    const Chafa& c = *info_->chafa;
    gchar* text = c.g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
    // Copied so that GLib's buffer can go back at once to g_free, its matching release.
    const std::string data(text);
    c.g_free(text);
    const std::string cells = std::to_string(columns), lines = std::to_string(rows);
    // size is the PNG's length before base64. Width and height without a unit count cells, and
    // preserveAspectRatio=0 stretches the image over exactly those cells, which already have the
    // 4:3 shape.
    if (protocol_ == PictureProtocol::Iterm2)
        return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) + ";width=" + cells +
               ";height=" + lines + ";preserveAspectRatio=0:" + data + "\a";
    // kitty: PNG (f=100) shown at once (a=T) over the cells given, no answer wanted (q=2), in
    // chunks of at most 4096 bytes.
    constexpr std::size_t kChunk = 4096;
    std::string out;
    for (std::size_t at = 0; at < data.size(); at += kChunk) {
        // With 10000 bytes of base64 the chunks start at 0, 4096 and 8192 and carry m=1, m=1 and
        // m=0. Exactly 4096 bytes make a single chunk with m=0. 4096 is a multiple of 4, so no
        // base64 group is split between chunks.
        const bool more = at + kChunk < data.size();
        out += "\x1b_G";
        // Only the first chunk carries the image's keys; the later ones continue it with m alone.
        if (at == 0) out += "a=T,f=100,q=2,c=" + cells + ",r=" + lines + ",";
        out += std::string("m=") + (more ? "1" : "0") + ";" + data.substr(at, kChunk) + "\x1b\\";
    }
    return out;
}

std::string TerminalPicture::sequence(const ScreenPicture& picture, const TerminalCells& room,
                                      int& usedColumns, int& usedRows) const {
    usedColumns = usedRows = 0;
    // The used sizes are zeroed first, so an empty picture or room reports no cells taken. The
    // check also keeps the upper bounds of the clamps below at 1 or more.
    if (picture.width <= 0 || picture.height <= 0 || room.columns <= 0 || room.rows <= 0) return {};
    const int cw = room.cellWidth > 0 ? room.cellWidth : kUsualCellWidth;
    const int ch = room.cellHeight > 0 ? room.cellHeight : kUsualCellHeight;
    // The 4:3 box in the room's pixels, then in whole cells.
    const Extent box = fourByThreeWithin(room.columns * cw, room.rows * ch);
    // Division rounds down to whole cells, and the clamp keeps at least one. A room of 80 x 24
    // cells of 10 x 20 pixels is 800 x 480; its 4:3 box of 640 x 480 takes 64 columns and 24 rows.
    usedColumns = std::clamp(box.width / cw, 1, room.columns);
    usedRows = std::clamp(box.height / ch, 1, room.rows);
    // The mosaic takes the whole room: its symbols are too coarse for the 4:3 box to matter
    // beside the resolution the rest of the pane gives.
    if (protocol_ == PictureProtocol::Symbols) {
        usedColumns = room.columns;
        usedRows = room.rows;
    }
    // Images the terminal decodes itself go as PNG, a few kilobytes.
    if (protocol_ == PictureProtocol::Kitty || protocol_ == PictureProtocol::Iterm2)
        return pngImage(picture, usedColumns, usedRows);
    // Scaled to the pixels of the cells taken, not of the box, so the image ends on a cell
    // boundary.
    const ScreenPicture shown = scaledPicture(picture, usedColumns * cw, usedRows * ch);
    std::vector<uint8_t> rgba(shown.pixels.size() * 4);
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
        // Pixels hold red, green and blue from bit 16 down, and chafa is given bytes in R, G, B, A
        // order: 0xFFAA55 becomes FF AA 55 FF, the last being full opacity.
        rgba[4 * i] = uint8_t(shown.pixels[i] >> 16);
        rgba[4 * i + 1] = uint8_t(shown.pixels[i] >> 8);
        rgba[4 * i + 2] = uint8_t(shown.pixels[i]);
        rgba[4 * i + 3] = 0xFF;
    }
    const Chafa& c = *info_->chafa;
    ChafaCanvasConfig* config = c.chafa_canvas_config_new();
    c.chafa_canvas_config_set_geometry(config, usedColumns, usedRows);
    c.chafa_canvas_config_set_cell_geometry(config, cw, ch);
    // Stays null outside the mosaic, which is what the release at the end tests.
    ChafaSymbolMap* symbols = nullptr;
    switch (protocol_) {
    case PictureProtocol::Sixel:
        c.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
        break;
    case PictureProtocol::Kitty:
        c.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
        break;
    case PictureProtocol::Iterm2:
        c.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
        break;
    case PictureProtocol::Symbols:
        c.chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        symbols = c.chafa_symbol_map_new();
        c.chafa_symbol_map_add_by_tags(
            symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                     CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_QUAD |
                                     CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID));
        c.chafa_canvas_config_set_symbol_map(config, symbols);
        break;
    }
    // Starts at 16 colours and takes the richest mode whose colour sequences the terminal's
    // description has: direct colour first, then 256.
    ChafaCanvasMode mode = CHAFA_CANVAS_MODE_INDEXED_16;
    if (c.chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    else if (c.chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        mode = CHAFA_CANVAS_MODE_INDEXED_256;
    c.chafa_canvas_config_set_canvas_mode(config, mode);
    ChafaCanvas* canvas = c.chafa_canvas_new(config);
    // The last argument is the bytes in a row; rgba has no padding between rows, so it is the
    // width times 4.
    c.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), shown.width,
                                   shown.height, shown.width * 4);
    GString* text = c.chafa_canvas_print(canvas, info_->term);
    // Copied by length before the GString is freed; TRUE below frees its characters along with it.
    std::string printed(text->str, text->len);
    (c.g_string_free)(text, TRUE); // (newer GLib headers make g_string_free a macro)
    c.chafa_canvas_unref(canvas);
    c.chafa_canvas_config_unref(config);
    if (symbols) c.chafa_symbol_map_unref(symbols);
    return printed;
}

std::string TerminalPicture::erase() const {
    if (protocol_ != PictureProtocol::Kitty) return "";
    // a=d with no further selection deletes the images visible on the screen, and q=2 keeps the
    // terminal from answering into the program's input. Inside tmux it needs the same wrapper as
    // the drawing, or it would not reach the terminal that holds the images.
    const std::string erase = "\x1b_Ga=d,q=2\x1b\\";
    return throughTmux_ ? throughTmux(erase) : erase;
}

} // namespace platform

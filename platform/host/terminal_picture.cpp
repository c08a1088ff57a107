#include "platform/host/terminal_picture.h"

#include "platform/core/host_library.h"
#include "platform/host/monitor_picture.h"

#include <algorithm>
#include <chafa.h>

namespace platform {

namespace {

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
    F(g_string_free)
struct Chafa {
    static constexpr const char* kSoname = "libchafa.so.0";
    SPUR_HOST_FUNCTIONS(SPUR_CHAFA_FUNCTIONS)
};

} // namespace

struct TerminalPicture::Info {
    const Chafa* chafa = nullptr;
    ChafaTermInfo* term = nullptr;
    ~Info() {
        if (term) chafa->chafa_term_info_unref(term);
    }
};

PictureProtocol pictureProtocol(const std::string& option, char** envp) {
    if (option == "sixel") return PictureProtocol::Sixel;
    if (option == "kitty") return PictureProtocol::Kitty;
    if (option == "iterm2") return PictureProtocol::Iterm2;
    if (option == "symbols") return PictureProtocol::Symbols;
    std::string why;
    const Chafa* c = hostLibrary<Chafa>(why);
    if (!c) return PictureProtocol::Symbols;
    ChafaTermInfo* info = c->chafa_term_db_detect(c->chafa_term_db_get_default(), envp);
    PictureProtocol p = PictureProtocol::Symbols;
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
    c->chafa_term_info_supplement(info.term, fallback);
    c->chafa_term_info_unref(fallback);
    return picture;
}

TerminalPicture::TerminalPicture(PictureProtocol protocol)
    : protocol_(protocol), info_(std::make_unique<Info>()) {}

TerminalPicture::~TerminalPicture() = default;

std::string TerminalPicture::draw(const ScreenPicture& picture, const TerminalCells& room,
                                  int& usedColumns, int& usedRows) const {
    usedColumns = usedRows = 0;
    if (picture.width <= 0 || picture.height <= 0 || room.columns <= 0 || room.rows <= 0) return {};
    const int cw = room.cellWidth > 0 ? room.cellWidth : kUsualCellWidth;
    const int ch = room.cellHeight > 0 ? room.cellHeight : kUsualCellHeight;
    // The 4:3 box in the room's pixels, then in whole cells.
    const Extent box = fourByThreeWithin(room.columns * cw, room.rows * ch);
    usedColumns = std::clamp(box.width / cw, 1, room.columns);
    usedRows = std::clamp(box.height / ch, 1, room.rows);
    const ScreenPicture shown = scaledPicture(picture, usedColumns * cw, usedRows * ch);
    std::vector<uint8_t> rgba(shown.pixels.size() * 4);
    for (std::size_t i = 0; i < shown.pixels.size(); ++i) {
        rgba[4 * i] = uint8_t(shown.pixels[i] >> 16);
        rgba[4 * i + 1] = uint8_t(shown.pixels[i] >> 8);
        rgba[4 * i + 2] = uint8_t(shown.pixels[i]);
        rgba[4 * i + 3] = 0xFF;
    }
    const Chafa& c = *info_->chafa;
    ChafaCanvasConfig* config = c.chafa_canvas_config_new();
    c.chafa_canvas_config_set_geometry(config, usedColumns, usedRows);
    c.chafa_canvas_config_set_cell_geometry(config, cw, ch);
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
    ChafaCanvasMode mode = CHAFA_CANVAS_MODE_INDEXED_16;
    if (c.chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    else if (c.chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        mode = CHAFA_CANVAS_MODE_INDEXED_256;
    c.chafa_canvas_config_set_canvas_mode(config, mode);
    ChafaCanvas* canvas = c.chafa_canvas_new(config);
    c.chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), shown.width,
                                   shown.height, shown.width * 4);
    GString* text = c.chafa_canvas_print(canvas, info_->term);
    std::string out(text->str, text->len);
    (c.g_string_free)(text, TRUE); // (newer GLib headers make g_string_free a macro)
    c.chafa_canvas_unref(canvas);
    c.chafa_canvas_config_unref(config);
    if (symbols) c.chafa_symbol_map_unref(symbols);
    return out;
}

std::string TerminalPicture::erase() const {
    return protocol_ == PictureProtocol::Kitty ? "\x1b_Ga=d\x1b\\" : "";
}

} // namespace platform

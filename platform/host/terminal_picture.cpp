#include "platform/host/terminal_picture.h"

#include "platform/host/monitor_picture.h"

#include <algorithm>
#include <chafa.h>

namespace platform {

namespace {
constexpr int kUsualCellWidth = 10, kUsualCellHeight = 20;
}

struct TerminalPicture::Info {
    ChafaTermInfo* term = nullptr;
    ~Info() {
        if (term) chafa_term_info_unref(term);
    }
};

PictureProtocol pictureProtocol(const std::string& option, char** envp) {
    if (option == "sixel") return PictureProtocol::Sixel;
    if (option == "kitty") return PictureProtocol::Kitty;
    if (option == "iterm2") return PictureProtocol::Iterm2;
    if (option == "symbols") return PictureProtocol::Symbols;
    ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp);
    PictureProtocol p = PictureProtocol::Symbols;
    if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
        p = PictureProtocol::Kitty;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
        p = PictureProtocol::Iterm2;
    else if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
        p = PictureProtocol::Sixel;
    chafa_term_info_unref(info);
    return p;
}

TerminalPicture::TerminalPicture(PictureProtocol protocol, char** envp)
    : protocol_(protocol), info_(std::make_unique<Info>()) {
    ChafaTermDb* db = chafa_term_db_get_default();
    info_->term = chafa_term_db_detect(db, envp);
    // A protocol asked for by option works even where the terminal's entry does not list it.
    ChafaTermInfo* fallback = chafa_term_db_get_fallback_info(db);
    chafa_term_info_supplement(info_->term, fallback);
    chafa_term_info_unref(fallback);
}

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
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, usedColumns, usedRows);
    chafa_canvas_config_set_cell_geometry(config, cw, ch);
    ChafaSymbolMap* symbols = nullptr;
    switch (protocol_) {
    case PictureProtocol::Sixel:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SIXELS);
        break;
    case PictureProtocol::Kitty:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
        break;
    case PictureProtocol::Iterm2:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_ITERM2);
        break;
    case PictureProtocol::Symbols:
        chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
        symbols = chafa_symbol_map_new();
        chafa_symbol_map_add_by_tags(
            symbols, ChafaSymbolTags(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                     CHAFA_SYMBOL_TAG_SPACE | CHAFA_SYMBOL_TAG_QUAD |
                                     CHAFA_SYMBOL_TAG_HALF | CHAFA_SYMBOL_TAG_SOLID));
        chafa_canvas_config_set_symbol_map(config, symbols);
        break;
    }
    ChafaCanvasMode mode = CHAFA_CANVAS_MODE_INDEXED_16;
    if (chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT))
        mode = CHAFA_CANVAS_MODE_TRUECOLOR;
    else if (chafa_term_info_have_seq(info_->term, CHAFA_TERM_SEQ_SET_COLOR_FGBG_256))
        mode = CHAFA_CANVAS_MODE_INDEXED_256;
    chafa_canvas_config_set_canvas_mode(config, mode);
    ChafaCanvas* canvas = chafa_canvas_new(config);
    chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), shown.width,
                                 shown.height, shown.width * 4);
    GString* text = chafa_canvas_print(canvas, info_->term);
    std::string out(text->str, text->len);
    g_string_free(text, TRUE);
    chafa_canvas_unref(canvas);
    chafa_canvas_config_unref(config);
    if (symbols) chafa_symbol_map_unref(symbols);
    return out;
}

std::string TerminalPicture::erase() const {
    return protocol_ == PictureProtocol::Kitty ? "\x1b_Ga=d\x1b\\" : "";
}

} // namespace platform

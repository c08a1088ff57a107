#include "platform/host/terminal.h"

#include "platform/core/cpu_pace.h"
#include "platform/core/output_file.h"
#include "platform/core/program_exit.h"
#include "platform/dos/console.h"
#include "platform/host/signals.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

// What a fatal signal needs to give the terminal back; only async-signal-safe calls use it.
struct SavedTerminal {
    volatile sig_atomic_t active = 0;
    volatile sig_atomic_t alternateScreen = 1; // 0: the terminal beside a window
    int inFd = 0, outFd = 1;
    termios mode{};
};
SavedTerminal saved;
// Resets the colours, shows the cursor and leaves the alternate screen that the constructor
// entered, which brings back what the terminal showed before.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr uint8_t kCtrlC = 0x03;
constexpr uint16_t kCtrlCKey = 0x2E03;
// A Ctrl-C key the system has not taken by then (it is busy, or waits for something else) stops
// the program.
constexpr auto kCtrlCGrace = std::chrono::milliseconds(300);

void restoreTerminal() {
    if (!saved.active) return;
    saved.active = 0;
    // TCSAFLUSH: what was typed and not read is discarded, not left for the shell.
    tcsetattr(saved.inFd, TCSAFLUSH, &saved.mode);
    if (!saved.alternateScreen) return;
    ssize_t w = write(saved.outFd, kLeaveScreen, sizeof kLeaveScreen - 1);
    (void)w;
}

// The dialog of a text page: its non-blank rows, blank rows above and below left out.
std::string dialogOf(const std::array<uint8_t, 80 * 25>& page) {
    std::string out;
    int first = -1, last = -1;
    for (unsigned r = 0; r < kTextRows; ++r)
        for (unsigned c = 0; c < 80; ++c)
            if (page[r * 80 + c] != ' ' && page[r * 80 + c] != 0) {
                if (first < 0) first = int(r);
                last = int(r);
            }
    for (int r = first; r >= 0 && r <= last; ++r) {
        std::string line;
        for (unsigned c = 0; c < 80; ++c)
            line += glyphUtf8(page[unsigned(r) * 80 + c]);
        line.erase(line.find_last_not_of(' ') + 1);
        out += line + "\n";
    }
    return out;
}

void writeAll(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = write(fd, s.data() + done, s.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += std::size_t(n);
    }
}

// The size of the terminal on fd; false when it cannot be told.
bool windowSize(int fd, unsigned& cols, unsigned& rows) {
    winsize ws{};
    // A size of zero counts as unknown; cols and rows then keep the caller's values.
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

// One key: the bytes after ESC and a scan code. The decoder puts the scan code in the high byte
// and leaves the character zero, so "[A" becomes 0x4800.
struct Seq {
    const char* text;
    uint8_t scan;
};
// Terminal key sequences after ESC and the PC scan codes of those keys.
constexpr Seq kSequences[] = {
    {"[A", 0x48},   {"[B", 0x50},   {"[C", 0x4D},   {"[D", 0x4B},   {"[H", 0x47},   {"[F", 0x4F},
    {"OA", 0x48},   {"OB", 0x50},   {"OC", 0x4D},   {"OD", 0x4B},   {"OH", 0x47},   {"OF", 0x4F},
    {"[1~", 0x47},  {"[4~", 0x4F},  {"[2~", 0x52},  {"[3~", 0x53},  {"[5~", 0x49},  {"[6~", 0x51},
    {"OP", 0x3B},   {"OQ", 0x3C},   {"OR", 0x3D},   {"OS", 0x3E},   {"[11~", 0x3B}, {"[12~", 0x3C},
    {"[13~", 0x3D}, {"[14~", 0x3E}, {"[15~", 0x3F}, {"[17~", 0x40}, {"[18~", 0x41}, {"[19~", 0x42},
    {"[20~", 0x43}, {"[21~", 0x44}, {"[23~", 0x85}, {"[24~", 0x86}, {"[[A", 0x3B},  {"[[B", 0x3C},
    {"[[C", 0x3D},  {"[[D", 0x3E},  {"[[E", 0x3F},
};

} // namespace

// Gives the BIOS form of a single byte, scan code high and character low. CR and LF both mean
// Enter, DEL and BS both mean Backspace, because terminals differ in what they send. Other
// characters pass with scan code 0.
uint16_t plainKey(uint8_t ch) {
    switch (ch) {
    case 0x0D:
    case 0x0A:
        return kEnterKey;
    case 0x7F:
    case 0x08:
        return 0x0E08;
    case 0x09:
        return 0x0F09;
    case 0x1B:
        return 0x011B;
    case 0x03:
        return 0x2E03;
    default:
        return ch;
    }
}

namespace {

// Indexed by the character minus 0x80: 0xB3 is entry 51, the vertical line.
constexpr const char* kCp437[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ",
    "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ",
    "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕",
    "╣", "║", "╗", "╝", "╜", "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦",
    "╠", "═", "╬", "╧", "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐",
    "▀", "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±",
    "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};
// In screen memory codes below 0x20 are glyphs, not controls. Sent as they are, they would move
// the terminal's cursor or begin an escape sequence.
constexpr const char* kCp437Low[32] = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
};

} // namespace

// --- keys ---

void KeyDecoder::feed(const char* bytes, std::size_t n) {
    // A read may end in the middle of a sequence. What is complete is decoded now, and the rest
    // stays in pending_ for the next feed or for flush.
    pending_.append(bytes, n);
    while (decodeOne(false)) {
    }
}

void KeyDecoder::flush() {
    while (decodeOne(true)) {
    }
}

bool KeyDecoder::takeKey(uint16_t& key) {
    // Keys are queued as two bytes, low byte first, in the order in which put appends them.
    if (keys_.size() < 2) return false;
    key = uint16_t(uint8_t(keys_[0]) | uint8_t(keys_[1]) << 8);
    keys_.erase(0, 2);
    return true;
}

// Takes one key, or one unknown sequence, off the front of pending_. True means that bytes were
// used up, and feed and flush repeat until false. With final set, at least one byte goes whenever
// there is one, so flush comes to an end.
bool KeyDecoder::decodeOne(bool final) {
    if (pending_.empty()) return false;
    auto put = [this](uint16_t k, std::size_t used) {
        keys_ += char(k & 0xFF);
        keys_ += char(k >> 8);
        pending_.erase(0, used);
        return true;
    };
    auto ch = uint8_t(pending_[0]);
    if (ch == 0x1B) {
        std::string rest = pending_.substr(1);
        for (const Seq& s : kSequences)
            if (rest.rfind(s.text, 0) == 0)
                return put(uint16_t(s.scan << 8), 1 + std::strlen(s.text));
        bool prefix = false;
        // The test runs the other way round here: does a known sequence begin with what has
        // arrived? After ESC alone rest is empty and matches them all, so the Escape key has to
        // wait for flush.
        for (const Seq& s : kSequences)
            if (std::string_view(s.text).rfind(rest, 0) == 0) prefix = true;
        if (prefix && !final) return false; // wait for the rest of the sequence
        if (rest.size() >= 2 && rest[0] == '[') {
            // An unknown sequence: skip it up to its final byte.
            std::size_t end = 1;
            while (end < rest.size() && !(rest[end] >= 0x40 && rest[end] <= 0x7E))
                ++end;
            if (end < rest.size()) {
                // end counts within rest, which lacks the ESC, hence the 2: for ESC [ 9 9 ~ end is
                // 3 and five bytes go.
                pending_.erase(0, end + 2);
                return true;
            }
            if (!final) return false;
        }
        // ESC before anything else is the Escape key by itself; the bytes after it are decoded on
        // the next turns.
        return put(plainKey(0x1B), 1);
    }
    if (ch >= 0x80) {
        // A UTF-8 character: not on the PC keyboard; taken as '?'.
        std::size_t len = ch >= 0xF0 ? 4 : ch >= 0xE0 ? 3 : ch >= 0xC0 ? 2 : 1;
        // The first byte tells the length, so 0xE2 waits for three bytes. At a flush, the part
        // that did arrive becomes a single '?'.
        if (pending_.size() < len && !final) return false;
        return put('?', std::min(len, pending_.size()));
    }
    return put(plainKey(ch), 1);
}

// --- screen ---

std::string sgrForAttribute(uint8_t attr, bool monochrome) {
    // These common attributes use the terminal's own default colours instead of fixed ones. Each
    // result begins with 0, which clears what the previous attribute set.
    if (attr == 0x07) return "0";
    if ((attr & 0x7F) == 0x70) return "0;7";
    if (attr == 0x0F) return "0;1";
    std::string s = "0";
    // On a monochrome screen the colour bits select effects: a non-zero background is reverse,
    // foreground 1 is underlined and foreground 0 is hidden.
    if (monochrome) {
        if ((attr & 0x70) != 0)
            s += ";7";
        else if ((attr & 0x07) == 0x01)
            s += ";4";
        else if ((attr & 0x07) == 0)
            s += ";8";
        if (attr & 0x08) s += ";1";
        return s;
    }
    static constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7}; // IBM colour order -> ANSI
    // For 0x1E the foreground bits 6 map to 3 and the bright bit makes 93; background 1 maps to 4
    // and makes 44. The result is "0;93;44".
    int fg = kAnsi[attr & 7], bg = kAnsi[(attr >> 4) & 7];
    s += ";" + std::to_string(attr & 0x08 ? 90 + fg : 30 + fg);
    s += ";" + std::to_string(40 + bg);
    return s;
}

const char* glyphUtf8(uint8_t ch) {
    // Each character has its own slot, so a pointer returned earlier keeps its text after later
    // calls.
    static char ascii[128][2];
    if (ch >= 0x80) return kCp437[ch - 0x80];
    if (ch < 0x20) return kCp437Low[ch];
    if (ch == 0x7F) return "⌂";
    ascii[ch][0] = char(ch);
    ascii[ch][1] = 0;
    return ascii[ch];
}

// --- the bridge ---

TerminalHost::TerminalHost(Machine& m, int inFd, int outFd)
    : m_(m), kb_(*m.get<KeyboardBios>()), video_(*m.get<VideoBios>()), inFd_(inFd), outFd_(outFd) {
    mirror_ = isatty(inFd_) && isatty(outFd_);
    if (mirror_) {
        termios raw{};
        if (tcgetattr(inFd_, &saved.mode) != 0) {
            mirror_ = false;
        } else {
            saved.inFd = inFd_;
            saved.outFd = outFd_;
            raw = saved.mode;
            cfmakeraw(&raw);
            // cfmakeraw turns output processing off; with these flags a line feed still returns to
            // the first column.
            raw.c_oflag |= OPOST | ONLCR;
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            // Set once the mode and descriptors are stored, and before the terminal changes, so a
            // signal never restores from half-filled data.
            saved.active = 1;
            addRestoreAction(restoreTerminal);
            tcsetattr(inFd_, TCSAFLUSH, &raw);
            emit("\x1b[?1049h\x1b[0m\x1b[2J");
            checkSize();
            m_.addPoller(this);
            setProcessorPace(true, [this] { refresh(); });
        }
    }
    // Done without mirroring too, since readLine and transcript serve that case.
    setConsoleHost(m_, this);
}

TerminalHost::~TerminalHost() {
    finish();
    if (kb_.host() == this) setConsoleHost(m_, nullptr);
}

// Runs once, whether called early or by the destructor. The last refresh must come before
// finished_ is set, or it would do nothing. The dialog text is printed after the restore, because
// the alternate screen disappears with its contents.
void TerminalHost::finish() {
    if (finished_) return;
    if (mirror_) {
        refresh(); // the last frame
        m_.removePoller(this);
        setProcessorPace(false);
        restoreTerminal();
        removeRestoreAction(restoreTerminal);
        emit(dialogText());
    }
    finished_ = true;
}

std::string TerminalHost::dialogText() const {
    return dialogOf(lastPage_);
}

TerminalBesideWindow::TerminalBesideWindow(Machine& m, const std::string& line, int inFd, int outFd)
    : m_(m), inFd_(inFd), outFd_(outFd) {
    if (!isatty(inFd_) || saved.active || tcgetattr(inFd_, &saved.mode) != 0) return;
    saved.inFd = inFd_;
    saved.outFd = outFd_;
    saved.alternateScreen = 0;
    termios quiet = saved.mode;
    quiet.c_lflag &= tcflag_t(~(ECHO | ICANON)); // typed here: not shown, not a line for later
    saved.active = 1;
    active_ = true;
    addRestoreAction(restoreTerminal);
    tcsetattr(inFd_, TCSAFLUSH, &quiet);
    if (isatty(outFd_)) writeAll(outFd_, line + "\n");
    m_.addKeyWaitObserver(this);
}

TerminalBesideWindow::~TerminalBesideWindow() {
    finish();
}

void TerminalBesideWindow::keep() {
    const auto* video = m_.get<VideoBios>();
    if (!video || !video->textPageVisible()) return;
    const unsigned cols = std::min(video->columns(), 80u);
    const uint32_t base = FarPtr{video->textSegment(), 0}.linear();
    std::array<uint8_t, 80 * 25> page;
    page.fill(' ');
    bool blank = true;
    for (unsigned r = 0; r < kTextRows; ++r)
        for (unsigned c = 0; c < cols; ++c) {
            const uint8_t ch = uint8_t(m_.mem.read16(base + 2 * (r * video->columns() + c)));
            page[r * 80 + c] = ch;
            blank = blank && (ch == ' ' || ch == 0);
        }
    if (!blank) lastPage_ = page;
}

void TerminalBesideWindow::finish() {
    if (!active_) return;
    active_ = false;
    keep();
    m_.removeKeyWaitObserver(this);
    restoreTerminal();
    removeRestoreAction(restoreTerminal);
    saved.alternateScreen = 1;
    if (isatty(outFd_)) writeAll(outFd_, dialogOf(lastPage_));
}

void TerminalHost::checkSize() {
    unsigned cols = 80, rows = 25;
    // If the size cannot be told, the window counts as large enough, with 80x25 assumed.
    tooSmall_ = windowSize(outFd_, cols, rows) && (cols < 80 || rows < kTextRows);
    cols_ = cols;
    rows_ = rows;
}

bool TerminalHost::emit(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t w = write(outFd_, s.data() + done, s.size() - done);
        if (w < 0 && errno == EINTR) {
            m_.hostCheck(); // a stop asked for while the output is full is taken here
            continue;
        }
        if (w == 0) errno = EIO;
        if (w <= 0) return false;
        done += std::size_t(w);
    }
    return true;
}

void TerminalHost::showPictures(const std::string& protocolOption) {
    if (!mirror_) return;
    // Just remembered here; the picture output is opened when the first graphics screen is to be
    // shown.
    pictureOption_ = protocolOption;
    monitors_ = machineMonitors(m_);
}

bool TerminalHost::picturesReady() {
    if (pictureOption_) {
        std::string why;
        picture_ = TerminalPicture::open(pictureProtocol(*pictureOption_, environ), environ, why);
        if (!picture_) hostWarning("no pictures in the terminal: " + why);
        // Cleared after the attempt, so a failure is reported once and not at each refresh.
        pictureOption_.reset();
    }
    return picture_ != nullptr;
}

TerminalCells TerminalHost::terminalSize() const {
    winsize ws{};
    TerminalCells t{80, int(kTextRows), 0, 0};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        t = {ws.ws_col, ws.ws_row, 0, 0};
        if (ws.ws_xpixel > 0 && ws.ws_ypixel > 0) {
            // A window 1280 pixels wide with 80 columns gives cells of 16. Without pixel sizes the
            // cell fields stay 0.
            t.cellWidth = ws.ws_xpixel / ws.ws_col;
            t.cellHeight = ws.ws_ypixel / ws.ws_row;
        }
    }
    return t;
}

void TerminalHost::drawPicture() {
    // Looked at no more often than a monitor refreshes, and when a picture takes long to make
    // (a slow host or terminal), after three times that long, so that drawing it never takes
    // most of the program's time; drawn again only when the picture or the terminal's size
    // changed.
    using namespace std::chrono;
    auto nowMs = [] {
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    const int64_t now = nowMs();
    if (pictureShown_ && now - pictureLook_ < std::max<int64_t>(16, 3 * pictureCost_)) return;
    pictureLook_ = now;
    const Monitor* shown = nullptr;
    for (const Monitor& mon : monitors_)
        if (mon.showsPicture()) shown = &mon;
    if (!shown) return;
    const TerminalCells size = terminalSize();
    const uint64_t signature = shown->signature();
    if (pictureShown_ && signature == pictureSignature_ && size.columns == pictureColumns_ &&
        size.rows == pictureRows_)
        return;
    TerminalCells room = size;
    room.rows = std::max(1, size.rows - 1); // the last row is the note's
    int columns = 0, rows = 0;
    std::string out = "\x1b[0m" + picture_->erase() + "\x1b[2J\x1b[H\x1b[?25l";
    out += picture_->draw(shown->frame(), room, columns, rows);
    out += "\x1b[0m\x1b[" + std::to_string(size.rows) + ";1H\x1b[2K" + noteBytes();
    emit(out);
    noteShown_ = true;
    noteRow_ = size.rows;
    pictureCost_ = nowMs() - now;
    pictureLook_ = now + pictureCost_;
    cursorHidden_ = true;
    pictureShown_ = true;
    pictureSignature_ = signature;
    pictureColumns_ = size.columns;
    pictureRows_ = size.rows;
}

void TerminalHost::refresh() {
    if (!mirror_ || finished_) return;
    if (takeWindowResize()) {
        checkSize();
        emit("\x1b[0m\x1b[2J");
        shownValid_ = false; // all of it again, note included
        noteShown_ = false;
        smallShown_ = false;
        shownRow_ = shownCol_ = -1;
    }
    if (tooSmall_) {
        if (!smallShown_)
            emit("\x1b[0m\x1b[2J\x1b[H\x1b[?25hThe terminal is " + std::to_string(cols_) + "x" +
                 std::to_string(rows_) +
                 ": the text screen needs 80x25. Make the window larger; the program goes on "
                 "meanwhile and shows the screen as soon as it fits.");
        smallShown_ = true;
        shownValid_ = false;
        cursorHidden_ = false;
        return;
    }
    if (!video_.textPageVisible()) {
        shownValid_ = false; // the whole page is drawn again when text comes back
        if (picturesReady()) {
            drawPicture();
            // A note that came after the picture (the picture itself unchanged).
            if (!noteShown_) showNote(terminalSize().rows, 0);
        } else if (!noteText_.empty() && !noteShown_) {
            showNote(terminalSize().rows, 0);
        }
        return;
    }
    if (pictureShown_) {
        emit("\x1b[0m" + picture_->erase() + "\x1b[2J");
        pictureShown_ = false;
    }
    bool mono = video_.mode() == 7;
    unsigned cols = std::min(video_.columns(), 80u);
    uint32_t base = FarPtr{video_.textSegment(), 0}.linear();
    std::string out;
    int atRow = -1, atCol = -1;
    int attrNow = -1;
    std::array<uint8_t, 80 * 25> page;
    page.fill(' ');
    bool blank = true;
    unsigned lastRowEnd = 0; // columns used on the last row
    for (unsigned r = 0; r < kTextRows; ++r)
        for (unsigned c = 0; c < cols; ++c) {
            uint16_t cell = m_.mem.read16(base + 2 * (r * video_.columns() + c));
            page[r * 80 + c] = uint8_t(cell);
            if (uint8_t(cell) != ' ' && uint8_t(cell) != 0) {
                blank = false;
                if (r == kTextRows - 1) lastRowEnd = c + 1;
            }
            uint16_t& was = shown_[r * 80 + c];
            if (shownValid_ && was == cell) continue;
            was = cell;
            if (int(r) != atRow || int(c) != atCol)
                out += "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
            uint8_t attr = uint8_t(cell >> 8);
            if (attr != attrNow) {
                out += "\x1b[" + sgrForAttribute(attr, mono) + "m";
                attrNow = attr;
            }
            out += glyphUtf8(uint8_t(cell));
            atRow = int(r);
            atCol = int(c) + 1;
        }
    shownValid_ = true;
    if (!blank) lastPage_ = page;
    if (!out.empty()) out += "\x1b[0m";
    if (!noteText_.empty() && (!out.empty() || !noteShown_)) {
        emit(out);
        out.clear();
        showNote(int(kTextRows), lastRowEnd);
        shownRow_ = shownCol_ = -1; // the cursor went to the note
    }
    int row = video_.cursorRow(), col = std::min<int>(video_.cursorCol(), int(cols) - 1);
    if (!out.empty() || row != shownRow_ || col != shownCol_) {
        out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
        shownRow_ = row;
        shownCol_ = col;
    }
    bool hidden = (video_.cursorShape() & 0x2000) != 0;
    if (hidden != cursorHidden_) {
        out += hidden ? "\x1b[?25l" : "\x1b[?25h";
        cursorHidden_ = hidden;
    }
    if (!out.empty()) emit(out);
}

void TerminalHost::readKeys(int64_t waitMicros, bool busy) {
    pollfd p{inFd_, POLLIN, 0};
    // Rounds down, so 900 microseconds do not wait at all. The lower limit matters because a
    // negative timeout makes ::poll wait without end.
    int timeoutMs = int(std::max<int64_t>(0, waitMicros) / 1000);
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
    char buf[64];
    ssize_t n = read(inFd_, buf, sizeof buf);
    if (n <= 0) return;
    // While the system computes, nothing reads the keyboard: Ctrl-C stops the program.
    if (busy && std::memchr(buf, kCtrlC, std::size_t(n))) {
        // The other bytes of this read are dropped with it.
        requestStop(kSigintExitCode);
        return;
    }
    decoder_.feed(buf, std::size_t(n));
    // The rest of an escape sequence follows at once; a lone ESC does not.
    pollfd more{inFd_, POLLIN, 0};
    while (::poll(&more, 1, 25) > 0 && (n = read(inFd_, buf, sizeof buf)) > 0)
        decoder_.feed(buf, std::size_t(n));
    // After 25 ms of silence, what is still pending counts as complete.
    decoder_.flush();
    uint16_t key;
    while (decoder_.takeKey(key)) {
        kb_.push(key);
        if (key == kCtrlCKey) ctrlCSince_ = std::chrono::steady_clock::now();
    }
}

void TerminalHost::checkCtrlC() {
    if (!ctrlCSince_) return;
    // The key is still in the keyboard's buffer as long as the system has not read it; the grace
    // time runs from the latest Ctrl-C.
    if (!kb_.holds(kCtrlCKey)) {
        ctrlCSince_.reset(); // the system took it
    } else if (std::chrono::steady_clock::now() - *ctrlCSince_ > kCtrlCGrace) {
        ctrlCSince_.reset();
        requestStop(kSigintExitCode);
    }
}

void TerminalHost::poll(int64_t waitMicros) {
    if (!mirror_ || finished_) return;
    // Drawn before the wait, so that output is visible while the program waits for a key.
    refresh();
    readKeys(waitMicros, false);
    checkCtrlC();
}

void TerminalHost::busyPoll() {
    if (!mirror_ || finished_) return;
    refresh();
    readKeys(0, true);
    checkCtrlC();
}

std::optional<std::string> TerminalHost::readLine() {
    if (mirror_) return std::nullopt; // keys come one by one
    // The line is looked for in what came since the last look, so that a line of any length is
    // read in one pass; the lines before it are dropped from the buffer's front only once they
    // fill half of it.
    std::size_t searched = lineStart_;
    for (;;) {
        auto nl = lineBuffer_.find('\n', searched);
        if (nl != std::string::npos) {
            std::string line = lineBuffer_.substr(lineStart_, nl - lineStart_);
            lineStart_ = nl + 1;
            if (lineStart_ > lineBuffer_.size() / 2) {
                lineBuffer_.erase(0, lineStart_);
                lineStart_ = 0;
                // The room of a long line is given back.
                if (lineBuffer_.capacity() > 4 * kLineReadSize) lineBuffer_.shrink_to_fit();
            }
            return line;
        }
        searched = lineBuffer_.size();
        if (inputEnded_) break;
        m_.hostCheck(); // a stop asked for while a long line comes is taken here
        const std::size_t had = lineBuffer_.size();
        lineBuffer_.resize(had + kLineReadSize);
        ssize_t n = read(inFd_, lineBuffer_.data() + had, kLineReadSize);
        lineBuffer_.resize(had + std::size_t(std::max<ssize_t>(n, 0)));
        if (n < 0 && errno == EINTR) continue; // a signal: its stop is taken above
        if (n <= 0) inputEnded_ = true;
    }
    if (lineStart_ == lineBuffer_.size()) return std::nullopt;
    std::string last = lineBuffer_.substr(lineStart_);
    lineBuffer_.clear();
    lineStart_ = 0;
    return last; // a last line without its line end
}

void TerminalHost::note(const std::string& text) {
    if (!mirror_ || finished_) return;
    if (noteText_ == text) return;
    // The old note is wiped on the row it was put on, which can differ between text and picture
    // screens.
    if (noteShown_ && !tooSmall_) emit("\x1b[0m\x1b[" + std::to_string(noteRow_) + ";1H\x1b[2K");
    noteText_ = text;
    noteShown_ = false;
    shownValid_ = false; // the last row is drawn again, the note after it
    refresh();
}

std::string TerminalHost::noteBytes() const {
    // Where the picture is not shown as an image, the picture file named in the note ("saved as
    // PATH —") is a link to it (OSC 8), with its full path, for the terminal to open.
    if (picture_ && picture_->protocol() != PictureProtocol::Symbols) return noteText_;
    const std::string before = "saved as ", after = " \u2014";
    const auto at = noteText_.find(before);
    const auto end = at == std::string::npos ? at : noteText_.find(after, at);
    if (end == std::string::npos) return noteText_;
    const std::size_t from = at + before.size();
    const std::string path = noteText_.substr(from, end - from);
    std::error_code ec;
    const std::string full = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) return noteText_;
    std::string url = "file://";
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) url += host;
    for (unsigned char ch : full) {
        if (std::isalnum(ch) || std::strchr("/-._~", ch)) {
            url += char(ch);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", ch);
            url += hex;
        }
    }
    return noteText_.substr(0, from) + "\x1b]8;;" + url + "\x1b\\" + path + "\x1b]8;;\x1b\\" +
           noteText_.substr(end);
}

void TerminalHost::showNote(int row, unsigned afterColumn) {
    noteShown_ = true;
    noteRow_ = row;
    if (tooSmall_) return;
    // Beside what the system shows on its last row, or from its start.
    unsigned col = afterColumn == 0 ? 1 : afterColumn + 3;
    if (col + noteText_.size() > 81) col = 1;
    emit("\x1b[0m\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H" +
         (col == 1 ? "\x1b[2K" : "") + noteBytes());
}

void TerminalHost::transcript(const uint8_t* bytes, std::size_t n) {
    if (mirror_ || !transcript_) return;
    std::string clean;
    clean.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        if (bytes[i] != '\r' && bytes[i] != 0x07) clean += char(bytes[i]); // lines end in LF
    if (!emit(clean)) {
        // Standard output does not take the transcript: it is lost from here on, and said so.
        recordOutputLoss("standard output", std::strerror(errno));
        transcript_ = false;
    }
}

} // namespace platform

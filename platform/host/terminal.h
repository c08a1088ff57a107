// The host bridge of the console. At a terminal (standard input and output both terminals) the
// 80x25 text page is mirrored to it with ANSI sequences, the terminal cursor follows the BIOS
// cursor, and keys are read in raw mode and delivered to the BIOS key buffer as PC key codes.
// Otherwise answers are read line by line from standard input, nothing is drawn, and what the
// system writes to its standard output is copied to the host's standard output as a transcript.
// The terminal is restored on every way out (normal end, exceptions, fatal signals).
#pragma once
#include "platform/bios/host_console.h"
#include "platform/bios/keyboard_bios.h"
#include "platform/bios/video_bios.h"
#include "platform/host/monitors.h"
#include "platform/host/terminal_picture.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Host bytes of a terminal keyboard -> BIOS key words. Incomplete escape sequences stay in the
// decoder until more bytes come or flush() is called.
class KeyDecoder {
  public:
    void feed(const char* bytes, std::size_t n);
    // The next decoded key, if any.
    bool takeKey(uint16_t& key);
    // Treats what is left (a lone ESC, a cut sequence) as plain keys.
    void flush();

  private:
    bool decodeOne(bool final);
    std::string pending_;
    std::string keys_; // decoded key words, two bytes each
};

// The BIOS key word of a character typed at a host keyboard (Enter, Backspace, Tab, Escape and
// Ctrl-C with their scan codes, other characters as they are).
uint16_t plainKey(uint8_t ch);

// The cell attribute as an ANSI SGR parameter list ("0;7" for reverse video).
std::string sgrForAttribute(uint8_t attr, bool monochrome);
// The UTF-8 text of a code page 437 character.
const char* glyphUtf8(uint8_t ch);

class TerminalHost final : public ConsoleHost, public HostPoller {
  public:
    // Decides from the two descriptors whether to mirror; connects itself to the machine.
    TerminalHost(Machine& m, int inFd = 0, int outFd = 1);
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    bool mirroring() const { return mirror_; }
    bool lineMode() const override { return !mirror_; }
    bool showsNotes() const override { return mirror_; }
    std::optional<std::string> readLine() override;
    void refresh() override;
    void transcript(const uint8_t* bytes, std::size_t n) override;
    // Whether a run from an answers file copies the system's output to standard output.
    void keepTranscript(bool on) { transcript_ = on; }
    // On the terminal's last line; the text page is drawn over it when it comes back.
    void note(const std::string& text) override;
    void poll(int64_t waitMicros) override;
    // While the system computes: the screen is brought up to date and Ctrl-C stops the program.
    void busyPoll() override;
    // Draws the last frame and gives the terminal back, then writes the text page as it last
    // stood (its non-blank part, without attributes) to the normal screen, so that the dialog
    // stays in the scrollback. Safe to call more than once.
    void finish();
    // The text of the last non-blank text page shown, one line per row, blank rows above and
    // below it left out.
    std::string dialogText() const;
    // True while the terminal is smaller than 80x25 (a message stands there instead of the page).
    // While a graphics page (or a dark display) is shown, its picture is drawn in the terminal
    // with the protocol the option names (pictureProtocol), sized to the terminal, the key-wait
    // note under it. When libchafa cannot be loaded only the note is shown, and a warning says why.
    void showPictures(const std::string& protocolOption);

  private:
    void readKeys(int64_t waitMicros, bool busy);
    bool picturesReady();
    void drawPicture();
    // Rows and columns of the terminal (80x25 when it does not say), and its cells' pixels.
    TerminalCells terminalSize() const;
    // False (errno says why) when the output does not take it all.
    bool emit(const std::string& s);
    void checkSize();
    void checkCtrlC();
    // The note on the row given, beside what the system shows there (its last column used).
    void showNote(int row, unsigned afterColumn);
    // The note as sent to the terminal (the picture file named in it a link where the picture is
    // not shown as an image).
    std::string noteBytes() const;

    Machine& m_;
    KeyboardBios& kb_;
    VideoBios& video_;
    int inFd_, outFd_;
    bool mirror_ = false;
    bool finished_ = false;
    KeyDecoder decoder_;
    std::array<uint16_t, 80 * 25> shown_{};
    bool shownValid_ = false;
    int shownRow_ = -1, shownCol_ = -1;
    bool cursorHidden_ = false;
    std::optional<std::string> pictureOption_; // until the first picture is drawn
    std::unique_ptr<TerminalPicture> picture_;
    std::vector<Monitor> monitors_;
    bool pictureShown_ = false;
    uint64_t pictureSignature_ = 0;
    int pictureColumns_ = 0, pictureRows_ = 0; // the terminal's size when it was drawn
    int64_t pictureLook_ = 0;
    int64_t pictureCost_ = 0; // ms the last picture took to make and send
    std::string noteText_;
    std::string lineBuffer_; // answer lines read ahead, from lineStart_ on
    std::size_t lineStart_ = 0;
    static constexpr std::size_t kLineReadSize = 64 * 1024;
    bool inputEnded_ = false;
    bool transcript_ = true;
    std::array<uint8_t, 80 * 25> lastPage_{};
    std::optional<std::chrono::steady_clock::time_point> ctrlCSince_;
    bool noteShown_ = false;
    int noteRow_ = int(kTextRows);
    bool tooSmall_ = false, smallShown_ = false;
    unsigned cols_ = 80, rows_ = 25;
};

// The terminal a window was opened from, the window being the keyboard: one line here says
// where the dialog is; what is typed here meanwhile is neither shown nor kept (it is discarded
// before the shell reads again), and at the end the dialog as it last stood is written here, so
// that it stays in the scrollback as after a run at the terminal.
class TerminalBesideWindow final : public KeyWaitObserver {
  public:
    TerminalBesideWindow(Machine& m, const std::string& line, int inFd = 0, int outFd = 1);
    ~TerminalBesideWindow() override;
    TerminalBesideWindow(const TerminalBesideWindow&) = delete;
    TerminalBesideWindow& operator=(const TerminalBesideWindow&) = delete;
    void keyWanted() override { keep(); }
    void keyDelivered() override {}
    void answerWanted() override { keep(); }
    // Gives the terminal back and writes the dialog; safe to call more than once.
    void finish();

  private:
    void keep(); // the text page, when it is shown and not blank

    Machine& m_;
    int inFd_, outFd_;
    bool active_ = false;
    std::array<uint8_t, 80 * 25> lastPage_{};
};

} // namespace platform

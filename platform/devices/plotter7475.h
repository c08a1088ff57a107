// The built-in HP 7475A plotter on a serial line, after the HP 7475A interfacing and programming
// manual. Its I/O side answers the device-control escape sequences (ESC . ...), the
// ENQ/acknowledge block handshake once ESC.I has set it up, and holds every reply until the output
// trigger character set by ESC.M arrives. HP-GL goes to the
// interpreter. When the plot ends (pen put away and lifted, the port closed, or the machine shut
// down) it has written NAME.hgl, NAME.svg, NAME.pdf and NAME.png in its folder; the second plot of
// a run gets NAME-2, the third NAME-3, and so on. The files are written while the plot is drawn:
// the HP-GL through a buffer, the pictures by writers that draw each stroke as it comes.
//
// Where nobody outside the machine can notice when the plotter does its work (the machine runs on
// its own clock), it may take the HP-GL a handshake block at a time: the characters are kept as
// they arrive; ENQ is answered at once (a block always fits), and the blocks gathered go to the
// interpreter on a thread of its own while the system sends the next ones; what was sent is
// interpreted and waited for when DC1 (the output trigger) or an escape sequence comes, or the
// system turns from sending to other work on the port (settle), or the port is closed. Replies are
// held for the trigger all the while, so the system sees every answer at the same character as when
// each is interpreted on arrival.
#pragma once
#include "platform/chips/serial_link.h"
#include "platform/devices/plotter7475_hpgl.h"
#include "platform/formats/workers.h"

#include <algorithm>
#include <memory>
#include <string>

namespace platform {

class Plotter7475 final : public SerialLink, private PlotRecorder {
  public:
    static constexpr int kBufferSize = 1024;

    // wholeBlocks: the HP-GL may be taken a handshake block at a time (see above).
    Plotter7475(std::string folder, std::string baseName, bool wholeBlocks = false);
    ~Plotter7475() override;

    void transmit(uint8_t byte) override;
    void modemControl(bool dtr, bool rts) override;
    void close() override;
    void settle() override { takeBlock(); }

    // Completes the files of the plot drawn so far (if any) and begins a new sheet.
    void finishPlot();
    // The files of plot n (1 for the first): base path without the extension.
    std::string plotPath(int n) const;
    int plotsWritten() const { return plots_; }
    const HpglInterpreter& interpreter() const { return hpgl_; }

    // Every file of the plots finished so far was written in full. This, plotsWritten() and
    // interpreter() tell what is interpreted so far: after settle() everything received.
    bool filesWritten() const { return filesOk_; }

  private:
    void commandText(std::string_view text) override;
    void strokeStart(const PenStyle& style, PlotPoint from) override;
    void strokeTo(PlotPoint to) override;
    void glyph(const PenStyle& style, uint8_t c, PlotPoint cell, const Lettering& l) override;
    void penStyle(const PenStyle& style);
    // Opens the files of the next plot when it has none yet.
    void beginPlot();
    void endPlot();
    // Hands the HP-GL kept so far to the interpreter on a thread of the writers' pool, after
    // what was handed over before has been interpreted.
    void handOver();
    // Interprets the HP-GL kept so far, once what was handed over before is: everything received
    // is interpreted when it returns.
    void takeBlock();

    // A character that is not kept as HP-GL a block at a time.
    [[gnu::noinline]] void transmitOther(uint8_t byte);
    void escape(uint8_t byte);
    void runEscape();
    void reply(const std::string& text);
    void send(const std::string& bytes);

    std::string folder_, baseName_;
    HpglInterpreter hpgl_{*this};
    int plots_ = 0;
    bool filesOk_ = true;
    // The files of the plot being drawn.
    bool plotOpen_ = false;
    // In the order they are closed and listed at the end of the run.
    struct Files {
        explicit Files(const std::string& base)
            : hpgl(base + ".hgl"), svg(base + ".svg"), pdf(base + ".pdf"), png(base + ".png") {}
        OutputFile hpgl, svg, pdf, png;
    };
    std::unique_ptr<Files> files_;
    std::unique_ptr<SheetPipeline> sheet_;
    PenStyle style_;
    bool styleSent_ = false;
    bool on_ = true;
    // Handshake and output settings (ESC.I, ESC.M).
    int blockSize_ = 80;
    int enqChar_ = -1;
    std::string ack_;
    int trigger_ = -1;
    std::string terminator_ = "\r";
    std::string held_;
    // Escape sequence being read.
    int escState_ = 0; // 0 none, 1 after ESC, 2 after ESC '.', 3 reading parameters
    char escLetter_ = 0;
    std::string escParams_;
    bool dtr_ = false;
    bool wholeBlocks_;
    // The HP-GL is kept a block at a time now (wholeBlocks_, the output trigger set, the plotter
    // on, no escape sequence being read): the state of the test at every character, made anew
    // after each character of an escape sequence (nothing else changes its parts).
    bool keeping_ = false;
    // Room for HP-GL, kept from block to block (its pages made only where characters are put).
    struct Held {
        std::unique_ptr<char[]> bytes;
        std::size_t room = 0;
        // Twice the room, at least `least`, the first `used` characters kept.
        [[gnu::noinline]] void grow(std::size_t used, std::size_t least) {
            const std::size_t more = std::max(2 * room, least);
            std::unique_ptr<char[]> next = std::make_unique_for_overwrite<char[]>(more);
            std::copy_n(bytes.get(), used, next.get());
            bytes = std::move(next);
            room = more;
        }
    };
    // HP-GL received and not handed over yet: the characters of block_ before room.put (the
    // room open, to room.end, while it is kept; closed else).
    Held block_;
    std::size_t kept() const { return std::size_t(room.put - block_.bytes.get()); }
    // The first `length` characters of block_ kept, and the room opened after them or closed.
    void keepFrom(std::size_t length);
    Held inFlight_; // HP-GL being interpreted: the first inFlightLength_ characters
    std::size_t inFlightLength_ = 0;
    Workers::Task interpreting_;
    // The most blocks gathered before they go to the interpreter (about a thousand of the
    // driver's).
    static constexpr std::size_t kHandOver = 64 * 1024;
    // The first blocks go over sooner, a kilobyte and then twice as much each time, so that the
    // pictures of a small plot are drawn while the system is still sending it.
    static constexpr std::size_t kFirstHandOver = 1024;
    std::size_t handOverAt_ = kFirstHandOver;
};

} // namespace platform

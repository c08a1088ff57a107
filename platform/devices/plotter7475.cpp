#include "platform/devices/plotter7475.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The fields of an escape sequence's parameter list; an empty field is -1.
std::vector<int> escFields(const std::string& s) {
    // An empty field still takes its place, so positions hold: "5;;7" gives 5, -1, 7, and an empty
    // list gives a single -1.
    std::vector<int> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = s.find(';', start);
        std::string f = s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out.push_back(f.empty() ? -1 : std::atoi(f.c_str()));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

int field(const std::vector<int>& f, std::size_t i) {
    return i < f.size() ? f[i] : -1;
}

} // namespace

Plotter7475::Plotter7475(std::string folder, std::string baseName, bool wholeBlocks)
    : folder_(std::move(folder)), baseName_(std::move(baseName)), wholeBlocks_(wholeBlocks) {
    hpgl_.onReply = [this](const std::string& text) { reply(text); };
    hpgl_.onPlotEnd = [this] { endPlot(); };
}

Plotter7475::~Plotter7475() {
    close();
}

std::string Plotter7475::plotPath(int n) const {
    std::string base = outputPath(folder_, baseName_);
    return n > 1 ? base + "-" + std::to_string(n) : base;
}

void Plotter7475::beginPlot() {
    if (plotOpen_) return;
    plotOpen_ = true;
    files_ = std::make_unique<Files>(plotPath(plots_ + 1));
    // The PNG takes the most work: writers on half the machine's cores share it (two to eight).
    const int bands = std::clamp(int(std::thread::hardware_concurrency()) / 2, 2, 8);
    std::vector<std::unique_ptr<SheetWriter>> writers = MakeSheetPngWriters(files_->png, bands);
    writers.push_back(MakeSheetSvgWriter(files_->svg));
    writers.push_back(MakeSheetPdfWriter(files_->pdf));
    sheet_ = std::make_unique<SheetPipeline>(std::move(writers));
    styleSent_ = false;
}

void Plotter7475::commandText(std::string_view text) {
    beginPlot();
    files_->hpgl.write(text);
}

void Plotter7475::penStyle(const PenStyle& style) {
    beginPlot();
    if (!styleSent_ || !(style == style_)) {
        sheet_->style(style);
        style_ = style;
        styleSent_ = true;
    }
}

void Plotter7475::strokeStart(const PenStyle& style, PlotPoint from) {
    penStyle(style);
    sheet_->moveTo(from);
}

void Plotter7475::glyph(const PenStyle& style, uint8_t c, PlotPoint cell, const Lettering& l) {
    penStyle(style);
    sheet_->glyph(c, cell, l);
}

void Plotter7475::strokeTo(PlotPoint to) {
    sheet_->lineTo(to);
}

void Plotter7475::handOver() {
    interpreting_.wait(); // the HP-GL before it first, so that the order stays
    inFlightLength_ = kept();
    std::swap(inFlight_, block_);
    keepFrom(0);
    interpreting_ = Workers::start(
        [this] { hpgl_.feed(std::string_view(inFlight_.bytes.get(), inFlightLength_)); });
}

void Plotter7475::takeBlock() {
    interpreting_.wait();
    const std::size_t length = kept();
    if (length == 0) return;
    // Interpreted here, after what was handed over before: the caller waits for it anyway.
    keepFrom(0);
    hpgl_.feed(std::string_view(block_.bytes.get(), length));
}

void Plotter7475::finishPlot() {
    takeBlock();
    endPlot();
}

void Plotter7475::endPlot() {
    if (!plotOpen_) return;
    ++plots_;
    // The files are listed in this order, each closed as soon as it is written: the HP-GL here,
    // the pictures by their writers side by side.
    const std::initializer_list<OutputFile*> files = {&files_->hpgl, &files_->svg, &files_->pdf,
                                                      &files_->png};
    for (OutputFile* f : files)
        f->holdPlace();
    files_->hpgl.close();
    sheet_->finish();
    sheet_.reset();
    for (OutputFile* f : files)
        if (!f->close()) filesOk_ = false;
    files_.reset();
    plotOpen_ = false;
    hpgl_.startNewPlot();
}

void Plotter7475::close() {
    try {
        finishPlot();
    } catch (...) {
        // The machine is going away; a picture that cannot be written is lost.
    }
}

void Plotter7475::modemControl(bool dtr, bool) {
    // Only a fall counts: dtr_ starts false, so a line that was never raised ends nothing.
    if (dtr_ && !dtr) finishPlot(); // the port was closed
    dtr_ = dtr;
}

void Plotter7475::send(const std::string& bytes) {
    for (char c : bytes)
        deliver(uint8_t(c));
}

void Plotter7475::reply(const std::string& text) {
    if (trigger_ >= 0)
        held_ += text + terminator_;
    else
        send(text + terminator_);
}

void Plotter7475::transmit(uint8_t byte) {
    // While replies wait for the trigger, what the interpreter makes of a character cannot reach
    // the system before the next trigger or escape sequence; the answer to ENQ does not depend
    // on it either. (The HP-GL is kept: the UART puts most of it in the room itself, and here
    // what comes when the room is full; everything else in a call of its own.)
    if (keeping_ && room.passes[byte]) [[likely]] {
        if (room.put == room.end) [[unlikely]] {
            const std::size_t length = kept();
            block_.grow(length, kHandOver);
            keepFrom(length);
        }
        *room.put++ = char(byte);
        return;
    }
    transmitOther(byte);
}

void Plotter7475::keepFrom(std::size_t length) {
    room.put = block_.bytes.get() + length;
    room.end = keeping_ ? block_.bytes.get() + block_.room : room.put;
}

void Plotter7475::transmitOther(uint8_t byte) {
    if (keeping_ && byte != 0x1B && byte != trigger_) { // the handshake's ENQ
        if (kept() >= handOverAt_) {
            handOver();
            handOverAt_ = std::min(2 * handOverAt_, kHandOver);
        }
        if (kBufferSize >= blockSize_) send(ack_); // everything received fits, as below
        return;
    }
    takeBlock();
    if (escState_ != 0 || byte == 0x1B) {
        escape(byte);
        keeping_ = wholeBlocks_ && trigger_ >= 0 && on_ && escState_ == 0;
        for (int b = 0; b < 256; ++b)
            room.passes[std::size_t(b)] = b != 0x1B && b != trigger_ && b != enqChar_;
        keepFrom(kept());
        return;
    }
    if (enqChar_ >= 0 && byte == enqChar_) {
        // Everything received has been plotted already, so a whole block always fits.
        if (kBufferSize >= blockSize_) send(ack_);
        return;
    }
    if (trigger_ >= 0 && byte == trigger_) {
        std::string out;
        out.swap(held_);
        send(out);
        return;
    }
    if (on_) hpgl_.feed(byte);
}

void Plotter7475::escape(uint8_t byte) {
    switch (escState_) {
    case 0:
        escState_ = 1;
        return;
    case 1:
        escState_ = byte == '.' ? 2 : 0;
        return;
    case 2:
        escLetter_ = char(byte);
        escParams_.clear();
        // These letters take a parameter list up to a colon; the others run at once, since waiting
        // for a colon would swallow the HP-GL that follows.
        if (std::string("@HIMNT").find(escLetter_) != std::string::npos) {
            escState_ = 3;
        } else {
            escState_ = 0;
            runEscape();
        }
        return;
    default:
        if (byte == ':') {
            escState_ = 0;
            runEscape();
        } else if (byte == 0x1B) { // a new sequence ends a parameter list without its colon
            runEscape();
            escState_ = 1;
        } else {
            escParams_ += char(byte);
        }
        return;
    }
}

void Plotter7475::runEscape() {
    std::vector<int> f = escFields(escParams_);
    switch (escLetter_) {
    case '(':
    case 'Y':
        on_ = true;
        break;
    case ')':
    case 'Z':
        on_ = false;
        break;
    case 'B': // free buffer space
    case 'L': // buffer size
        reply(std::to_string(kBufferSize));
        break;
    case 'E':
        reply("0");
        break;
    case 'O':
        reply("8"); // buffer empty, ready
        break;
    case 'A':
        reply("7475A");
        break;
    case 'R': // reset the handshake
        blockSize_ = 80;
        enqChar_ = -1;
        ack_.clear();
        trigger_ = -1;
        terminator_ = "\r";
        break;
    case 'I': {
        // "81;5;6" sets blocks of 81 bytes, enquiry character 5 and acknowledgement character 6. A
        // missing, empty or zero field gives a block of 80 or turns the enquiry off.
        blockSize_ = field(f, 0) > 0 ? field(f, 0) : 80;
        enqChar_ = field(f, 1) > 0 ? field(f, 1) : -1;
        ack_.clear();
        for (std::size_t i = 2; i < f.size(); ++i)
            if (f[i] >= 0) ack_ += char(f[i]);
        break;
    }
    case 'M': {
        // "50;17;10;13" sets trigger 17 and terminator 13; the first and third fields are not
        // used. Without a trigger, replies are sent directly.
        trigger_ = field(f, 1) > 0 ? field(f, 1) : -1;
        terminator_.clear();
        if (field(f, 3) > 0) terminator_ += char(field(f, 3));
        if (field(f, 4) > 0) terminator_ += char(field(f, 4));
        if (terminator_.empty()) terminator_ = "\r";
        break;
    }
    case 'K': // abort: forget what is held
        held_.clear();
        break;
    default: // configuration sequences without effect here
        break;
    }
}

} // namespace platform

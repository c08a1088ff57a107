/*
 * Turns a stream of HP-GL characters into strokes and glyphs for a PlotRecorder, and answers
 * queries through onReply. Both ways of feeding gather one command into mnemonic_, raw_ and label_
 * and end in finishCommand, which parses the numbers, records the text unless it is a query, and
 * executes it. Commands share the scaling points, pen, direction and sizes, so they must run in
 * the order they arrive. Positions are kept in plotter units, and user units are converted at each
 * move. A pen lifted after being put away can end the plot from inside execute.
 */
#include "platform/devices/plotter7475_hpgl.h"

#include "platform/devices/plotter7475_font.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace platform {

namespace {

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The numbers of a parameter list, separated by commas, spaces or anything else that is not part
// of a number.
void parseNumbers(std::string_view s, std::vector<double>& out) {
    // An empty field leaves no place in the list: "10,,+20" gives the two numbers 10 and 20.
    out.clear();
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
        if (*p == '+') ++p; // from_chars takes no plus sign
        double v = 0;
        auto [next, ec] = std::from_chars(p, end, v);
        if (ec == std::errc() && next != p) {
            out.push_back(v);
            p = next;
        } else {
            ++p;
        }
    }
}

std::string integerText(double v) {
    char buf[32];
    // lround takes halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
    std::snprintf(buf, sizeof buf, "%ld", std::lround(v));
    return buf;
}

// A two-letter mnemonic as one number.
constexpr int Mn(const char (&s)[3]) {
    // The first letter goes in the high byte, so IN is 494Eh. finishCommand packs the upper-cased
    // letters in the same way, and the two must agree.
    return s[0] << 8 | s[1];
}

bool isQuery(int m) {
    static constexpr int kQueries[] = {Mn("OA"), Mn("OC"), Mn("OE"), Mn("OF"), Mn("OH"),
                                       Mn("OI"), Mn("OO"), Mn("OP"), Mn("OS"), Mn("OW")};
    return std::find(std::begin(kQueries), std::end(kQueries), m) != std::end(kQueries);
}

} // namespace

HpglInterpreter::HpglInterpreter(PlotRecorder& out) : out_(out) {
    defaults();
}

// Used by both IN and DF. P1 and P2, the pen and its position are left alone; IN sets the points
// itself.
void HpglInterpreter::defaults() {
    scaled_ = false;
    relative_ = false;
    lineType_ = kSolid;
    patternPercent_ = 4;
    dirX_ = 1;
    dirY_ = 0;
    relativeSize_ = true;
    sizeW_ = 0.75;
    sizeH_ = 1.5;
    terminator_ = 0x03;
    velocity_ = 38;
}

// Clearing hasDrawn_ keeps a further PU from ending a plot with nothing on it. Pen, position and
// scaling carry over. This may run inside execute, when onPlotEnd ends the plot.
void HpglInterpreter::startNewPlot() {
    endStroke();
    hasDrawn_ = false;
    column_ = 0;
}

void HpglInterpreter::feed(uint8_t c) {
    switch (state_) {
    case State::Idle:
        if (isLetter(c)) {
            // Clearing bit 5 turns p (70h) into P (50h); raw_ keeps the letter as it was sent.
            mnemonic_.assign(1, char(c & 0xDF)); // upper case
            raw_.assign(1, char(c));
            state_ = State::Letter;
        }
        return; // separators, terminators and control characters between commands
    case State::Letter:
        if (!isLetter(c)) {
            if (c < 0x20) return; // a control character does not split a mnemonic
            state_ = State::Idle; // a stray letter: dropped
            ++errors_;
            lastError_ = 1;
            return;
        }
        mnemonic_ += char(c & 0xDF);
        raw_ += char(c);
        // A label's text may hold letters and semicolons, so it has a state of its own that only
        // the terminator ends.
        if (mnemonic_ == "LB") {
            label_.clear();
            state_ = State::Label;
        } else {
            state_ = State::Params;
        }
        return;
    case State::Params:
        if (c == ';') {
            raw_ += ';';
            finishCommand();
        } else if (isLetter(c)) {
            // A letter ends the list and also begins the next command, as in SP1PA0,0.
            // finishCommand has set the state to Idle by then, so the letter is read as a first
            // one.
            finishCommand();
            feed(c);
        } else if (c >= 0x20) {
            raw_ += char(c);
        }
        return;
    case State::Label:
        raw_ += char(c);
        if (char(c) == terminator_) {
            finishCommand();
        } else {
            label_ += char(c);
        }
        return;
    }
}

// Must give the same commands as feeding each character singly. Once a command fed that way is
// complete and the state is Idle again, whole commands are taken from the text once more.
void HpglInterpreter::feed(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        if (state_ != State::Idle) {
            feed(uint8_t(*p++)); // a command begun earlier goes on a character at a time
            continue;
        }
        if (!isLetter(uint8_t(*p))) {
            ++p; // between commands
            continue;
        }
        // A command that ends in this text is taken whole; one that does not, or one with a
        // control character in it, a character at a time.
        if (end - p < 2 || !isLetter(uint8_t(p[1]))) {
            feed(uint8_t(*p++));
            continue;
        }
        const char m0 = char(p[0] & 0xDF), m1 = char(p[1] & 0xDF);
        const char* q = p + 2;
        if (m0 == 'L' && m1 == 'B') {
            const char* t =
                static_cast<const char*>(std::memchr(q, terminator_, std::size_t(end - q)));
            // The label ends in a later text: feeding its first letter leaves Idle, and the rest
            // follows singly.
            if (!t) {
                feed(uint8_t(*p++));
                continue;
            }
            mnemonic_.assign({m0, m1});
            // The terminator belongs to the recorded text but not to the label that is drawn.
            raw_.assign(p, std::size_t(t + 1 - p));
            label_.assign(q, std::size_t(t - q));
            p = t + 1;
            finishCommand();
            continue;
        }
        while (q < end && !isLetter(uint8_t(*q)) && *q != ';' && uint8_t(*q) >= 0x20)
            ++q;
        if (q == end || uint8_t(*q) < 0x20) {
            feed(uint8_t(*p++));
            continue;
        }
        mnemonic_.assign({m0, m1});
        const bool semicolon = *q == ';';
        raw_.assign(p, std::size_t(q + (semicolon ? 1 : 0) - p));
        // A semicolon is consumed with its command; a letter stays, as it begins the next one.
        p = semicolon ? q + 1 : q;
        finishCommand();
    }
}

void HpglInterpreter::finishCommand() {
    // Set before anything else, because feed passes the letter that ended this command straight on
    // as the start of the next.
    state_ = State::Idle;
    // The mnemonic always has its two letters here.
    int m = mnemonic_[0] << 8 | mnemonic_[1];
    parseNumbers(params(), numbers_);
    const std::vector<double>& p = numbers_;
    bool known = true;
    if (!isQuery(m)) {
        // A command that execute handles must stand here or in isQuery, or it is counted as an
        // error and never reaches execute.
        static constexpr int kKnown[] = {Mn("IN"), Mn("DF"), Mn("IP"), Mn("SC"), Mn("SP"),
                                         Mn("VS"), Mn("LT"), Mn("PU"), Mn("PD"), Mn("PA"),
                                         Mn("PR"), Mn("DI"), Mn("DR"), Mn("SR"), Mn("SI"),
                                         Mn("LB"), Mn("DT"), Mn("CI")};
        known = std::find(std::begin(kKnown), std::end(kKnown), m) != std::end(kKnown);
        // Recorded before it is executed, so that the PU that ends a plot is still written to that
        // plot's file.
        if (known) record(raw_, !p.empty());
    }
    if (!known) {
        ++errors_;
        lastError_ = 1;
        return;
    }
    execute(m, p);
}

void HpglInterpreter::record(const std::string& text, bool hasParams) {
    out_.commandText(text);
    column_ += int(text.size());
    // Lines break only after a whole command with numbers: at column 70, a command of 10
    // characters makes 80, and the line ends after it.
    if (hasParams && column_ > 75) {
        out_.commandText("\r\n");
        column_ = 0;
    }
}

double HpglInterpreter::diagonal() const {
    return std::hypot(p2x_ - p1x_, p2y_ - p1y_);
}

// Maps the SC range onto P1 to P2. With P1 at 0, P2 at 1000 and a range of 0 to 100, user 25
// becomes 250. An empty range takes the factor 1 instead of dividing by zero.
PlotPoint HpglInterpreter::toPlotter(double ux, double uy) const {
    if (!scaled_) return {ux, uy};
    double fx = sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double fy = syMax_ != syMin_ ? (p2y_ - p1y_) / (syMax_ - syMin_) : 1;
    return {p1x_ + (ux - sxMin_) * fx, p1y_ + (uy - syMin_) * fy};
}

// The inverse of toPlotter; the factors of the two must stay the same.
PlotPoint HpglInterpreter::toUser(PlotPoint p) const {
    if (!scaled_) return p;
    double fx = sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double fy = syMax_ != syMin_ ? (p2y_ - p1y_) / (syMax_ - syMin_) : 1;
    return {sxMin_ + (p.x - p1x_) / fx, syMin_ + (p.y - p1y_) / fy};
}

// Nothing is sent to the recorder: the next move with the pen down starts a new stroke, with the
// pen and line type of that moment.
void HpglInterpreter::endStroke() {
    inStroke_ = false;
}

void HpglInterpreter::plotterMove(PlotPoint to) {
    if (penDown_ && pen_ > 0) {
        // The stroke starts only with its first line, so PD without coordinates leaves nothing and
        // does not count as drawn.
        if (!inStroke_) {
            // The pattern length in plotter units: 4 percent of a diagonal of 10000 is 400.
            double pattern = lineType_ == kSolid ? 0 : patternPercent_ / 100.0 * diagonal();
            out_.strokeStart({pen_, lineType_, pattern}, pos_);
            inStroke_ = true;
            hasDrawn_ = true;
        }
        out_.strokeTo(to);
    } else {
        endStroke();
    }
    pos_ = to;
}

void HpglInterpreter::moveTo(double ux, double uy, bool relative) {
    if (relative) {
        // The offset is in user units, so it is added there and the sum scaled back.
        PlotPoint u = toUser(pos_);
        plotterMove(toPlotter(u.x + ux, u.y + uy));
    } else {
        plotterMove(toPlotter(ux, uy));
    }
}

void HpglInterpreter::drawCircle(double radius, double chord) {
    if (chord <= 0 || chord > 180) chord = 5;
    PlotPoint centre = pos_;
    // The radius takes the scale across only, so the circle stays round when the two scales
    // differ.
    double fx = scaled_ && sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double r = radius * fx;
    bool wasDown = penDown_;
    penDown_ = false;
    plotterMove({centre.x + r, centre.y});
    // The circle is drawn even if the pen was up; the old pen state comes back after the return to
    // the centre.
    penDown_ = true;
    // Rounded up, so no chord is wider than asked: 50 degrees gives 8 steps of 45.
    int steps = int(std::ceil(360.0 / chord));
    for (int i = 1; i <= steps; ++i) {
        double a = 2 * M_PI * i / steps;
        plotterMove({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    penDown_ = false;
    plotterMove(centre);
    penDown_ = wasDown;
}

// Each character stands in a cell 1.5 character widths wide, its body the character width wide
// at the left of the cell and the capitals the character height tall; a line feed moves down two
// character heights. The pen draws the characters solid, whatever the line type.
void HpglInterpreter::drawLabel(const std::string& text) {
    endStroke();
    // SR sizes are percentages of the distance from P1 to P2, across for the width and down for
    // the height: 0.75 of 10000 is 75 units.
    double w = relativeSize_ ? sizeW_ / 100.0 * (p2x_ - p1x_) : sizeW_ * 400;
    double h = relativeSize_ ? sizeH_ / 100.0 * (p2y_ - p1y_) : sizeH_ * 400;
    PlotPoint lineStart = pos_;
    for (char c : text) {
        if (c == '\r') {
            pos_ = lineStart;
        } else if (c == '\n') {
            // The line start moves along with the pen, at right angles to the writing, so LF alone
            // keeps the column and a CR after it returns to the new line's start.
            lineStart = {lineStart.x + dirY_ * 2 * h, lineStart.y - dirX_ * 2 * h};
            pos_ = {pos_.x + dirY_ * 2 * h, pos_.y - dirX_ * 2 * h};
        } else if (uint8_t(c) >= 0x20) {
            if (pen_ > 0) drawCharacter(uint8_t(c), pos_, w, h);
            // The position advances for blanks and with no pen too, and the next command goes on
            // from where the label ended.
            pos_ = {pos_.x + dirX_ * 1.5 * w, pos_.y + dirY_ * 1.5 * w};
        }
    }
}

void HpglInterpreter::drawCharacter(uint8_t c, PlotPoint cell, double width, double height) {
    // A blank is not sent and does not set hasDrawn_, so a label of spaces alone does not make a
    // plot.
    if (!Inks(StrokeFont::Simplex().glyph(c))) return;
    out_.glyph({pen_, kSolid, 0}, c, cell, {width, height, dirX_, dirY_});
    hasDrawn_ = true;
}

void PlotRecorder::glyph(const PenStyle& style, uint8_t c, PlotPoint cell, const Lettering& l) {
    PlaceGlyph(StrokeFont::Simplex().glyph(c), cell, l, [&](std::span<const PlotPoint> stroke) {
        // PlaceGlyph passes over empty strokes, so there is a first point. A recorder that
        // overrides glyph, as Plotter7475 does, gets the character whole instead.
        strokeStart(style, stroke[0]);
        for (std::size_t i = 1; i < stroke.size(); ++i)
            strokeTo(stroke[i]);
    });
}

void HpglInterpreter::execute(int m, const std::vector<double>& p) {
    auto coord = [&](std::size_t i) { return p.size() > i ? p[i] : 0.0; };
    if (m == Mn("IN") || m == Mn("DF")) {
        if (m == Mn("IN")) {
            p1x_ = kP1x, p1y_ = kP1y, p2x_ = kP2x, p2y_ = kP2y;
            penDown_ = false;
            endStroke();
        }
        defaults();
    } else if (m == Mn("IP")) {
        if (p.size() >= 4) {
            p1x_ = p[0], p1y_ = p[1], p2x_ = p[2], p2y_ = p[3];
        } else {
            p1x_ = kP1x, p1y_ = kP1y, p2x_ = kP2x, p2y_ = kP2y;
        }
    } else if (m == Mn("SC")) {
        scaled_ = p.size() >= 4;
        if (scaled_) sxMin_ = p[0], sxMax_ = p[1], syMin_ = p[2], syMax_ = p[3];
    } else if (m == Mn("SP")) {
        endStroke();
        // No number, or one outside 0 to 8, puts the pen away.
        pen_ = p.empty() ? 0 : int(p[0]);
        if (pen_ < 0 || pen_ > 8) pen_ = 0;
    } else if (m == Mn("VS")) {
        velocity_ = p.empty() ? 38 : int(p[0]);
    } else if (m == Mn("LT")) {
        endStroke();
        if (p.empty()) {
            lineType_ = kSolid;
        } else {
            lineType_ = int(p[0]);
            // Without a positive second number the earlier percentage stays: LT2 after LT3,6 still
            // uses 6.
            if (p.size() > 1 && p[1] > 0) patternPercent_ = p[1];
        }
    } else if (m == Mn("PU") || m == Mn("PD") || m == Mn("PA") || m == Mn("PR")) {
        if (m == Mn("PU")) {
            penDown_ = false;
            endStroke();
        }
        if (m == Mn("PD")) penDown_ = true;
        if (m == Mn("PA")) relative_ = false;
        if (m == Mn("PR")) relative_ = true;
        // PU and PD follow the mode last set by PA or PR. An odd last number is ignored:
        // PA10,20,30 moves to 10,20 only.
        for (std::size_t i = 0; i + 1 < p.size(); i += 2)
            moveTo(p[i], p[i + 1], relative_);
        // Tested after the moves, so that they still belong to the plot being ended.
        if (m == Mn("PU") && pen_ == 0 && hasDrawn_ && onPlotEnd) onPlotEnd();
    } else if (m == Mn("DI") || m == Mn("DR")) {
        double run = p.size() >= 2 ? p[0] : 1, rise = p.size() >= 2 ? p[1] : 0;
        if (m == Mn("DR")) run *= (p2x_ - p1x_) / 100.0, rise *= (p2y_ - p1y_) / 100.0;
        double len = std::hypot(run, rise);
        // Kept as a unit vector: 3,4 becomes 0.6,0.8. A zero length leaves the old direction.
        if (len > 0) dirX_ = run / len, dirY_ = rise / len;
    } else if (m == Mn("SR") || m == Mn("SI")) {
        relativeSize_ = m == Mn("SR");
        if (p.size() >= 2) {
            sizeW_ = p[0], sizeH_ = p[1];
        } else if (relativeSize_) {
            sizeW_ = 0.75, sizeH_ = 1.5;
        } else {
            sizeW_ = 0.187, sizeH_ = 0.269;
        }
    } else if (m == Mn("DT")) {
        terminator_ = params().empty() ? char(0x03) : params()[0];
    } else if (m == Mn("LB")) {
        drawLabel(label_);
    } else if (m == Mn("CI")) {
        drawCircle(coord(0), p.size() > 1 ? p[1] : 5);
    } else if (m == Mn("OI")) {
        if (onReply) onReply("7475A");
    } else if (m == Mn("OP")) {
        if (onReply)
            onReply(integerText(p1x_) + "," + integerText(p1y_) + "," + integerText(p2x_) + "," +
                    integerText(p2y_));
    } else if (m == Mn("OA") || m == Mn("OC")) {
        PlotPoint q = m == Mn("OA") ? pos_ : toUser(pos_);
        if (onReply)
            onReply(integerText(q.x) + "," + integerText(q.y) + "," + (penDown_ ? "1" : "0"));
    } else if (m == Mn("OE")) {
        if (onReply) onReply(std::to_string(lastError_));
        // Reading the error clears it, whether or not onReply is set; the count in errors_ stays.
        lastError_ = 0;
    } else if (m == Mn("OS")) {
        if (onReply) onReply(penDown_ ? "25" : "24");
    } else if (m == Mn("OF")) {
        if (onReply) onReply("40,40");
    } else if (m == Mn("OH") || m == Mn("OW")) {
        if (onReply) onReply("0,0," + std::to_string(kClipX) + "," + std::to_string(kClipY));
    } else if (m == Mn("OO")) {
        if (onReply) onReply("0,1,0,0,1,0,0,0");
    }
}

} // namespace platform

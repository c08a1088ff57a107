#include "platform/devices/plotter7475_hpgl.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::vector<double> parseNumbers(const std::string& s) {
    std::vector<double> out;
    const char* p = s.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || std::isdigit(uint8_t(*p))) {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

std::string integerText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld", std::lround(v));
    return buf;
}

bool isQuery(const std::string& m) {
    return m.size() == 2 && m[0] == 'O' &&
           std::string("ACEFHIOPSW").find(m[1]) != std::string::npos;
}

} // namespace

HpglInterpreter::HpglInterpreter() {
    defaults();
}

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

void HpglInterpreter::startNewPlot() {
    endStroke();
    sheet_ = PlotSheet{};
    file_.clear();
    column_ = 0;
}

void HpglInterpreter::feed(uint8_t c) {
    switch (state_) {
    case State::Idle:
        if (isLetter(c)) {
            mnemonic_.assign(1, char(std::toupper(c)));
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
        mnemonic_ += char(std::toupper(c));
        raw_ += char(c);
        params_.clear();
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
            finishCommand();
            feed(c);
        } else if (c >= 0x20) {
            raw_ += char(c);
            params_ += char(c);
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

void HpglInterpreter::finishCommand() {
    state_ = State::Idle;
    std::string m = mnemonic_;
    std::vector<double> p = parseNumbers(params_);
    bool known = true;
    if (!isQuery(m)) {
        static const char* const kKnown[] = {"IN", "DF", "IP", "SC", "SP", "VS", "LT", "PU", "PD",
                                             "PA", "PR", "DI", "DR", "SR", "SI", "LB", "DT", "CI"};
        known = false;
        for (const char* k : kKnown)
            known = known || m == k;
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
    file_ += text;
    column_ += int(text.size());
    if (hasParams && column_ > 75) {
        file_ += "\r\n";
        column_ = 0;
    }
}

double HpglInterpreter::diagonal() const {
    return std::hypot(p2x_ - p1x_, p2y_ - p1y_);
}

PlotPoint HpglInterpreter::toPlotter(double ux, double uy) const {
    if (!scaled_) return {ux, uy};
    double fx = sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double fy = syMax_ != syMin_ ? (p2y_ - p1y_) / (syMax_ - syMin_) : 1;
    return {p1x_ + (ux - sxMin_) * fx, p1y_ + (uy - syMin_) * fy};
}

PlotPoint HpglInterpreter::toUser(PlotPoint p) const {
    if (!scaled_) return p;
    double fx = sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double fy = syMax_ != syMin_ ? (p2y_ - p1y_) / (syMax_ - syMin_) : 1;
    return {sxMin_ + (p.x - p1x_) / fx, syMin_ + (p.y - p1y_) / fy};
}

void HpglInterpreter::endStroke() {
    inStroke_ = false;
}

void HpglInterpreter::plotterMove(PlotPoint to) {
    if (penDown_ && pen_ > 0) {
        if (!inStroke_) {
            PlotStroke s;
            s.pen = pen_;
            s.lineType = lineType_;
            s.patternLength = patternPercent_ / 100.0 * diagonal();
            s.points.push_back(pos_);
            sheet_.strokes.push_back(std::move(s));
            inStroke_ = true;
        }
        sheet_.strokes.back().points.push_back(to);
    } else {
        endStroke();
    }
    pos_ = to;
}

void HpglInterpreter::moveTo(double ux, double uy, bool relative) {
    if (relative) {
        PlotPoint u = toUser(pos_);
        plotterMove(toPlotter(u.x + ux, u.y + uy));
    } else {
        plotterMove(toPlotter(ux, uy));
    }
}

void HpglInterpreter::drawCircle(double radius, double chord) {
    if (chord <= 0 || chord > 180) chord = 5;
    PlotPoint centre = pos_;
    double fx = scaled_ && sxMax_ != sxMin_ ? (p2x_ - p1x_) / (sxMax_ - sxMin_) : 1;
    double r = radius * fx;
    bool wasDown = penDown_;
    penDown_ = false;
    plotterMove({centre.x + r, centre.y});
    penDown_ = true;
    int steps = int(std::ceil(360.0 / chord));
    for (int i = 1; i <= steps; ++i) {
        double a = 2 * M_PI * i / steps;
        plotterMove({centre.x + r * std::cos(a), centre.y + r * std::sin(a)});
    }
    penDown_ = false;
    plotterMove(centre);
    penDown_ = wasDown;
}

void HpglInterpreter::drawLabel(const std::string& text) {
    endStroke();
    double w = relativeSize_ ? sizeW_ / 100.0 * (p2x_ - p1x_) : sizeW_ * 400;
    double h = relativeSize_ ? sizeH_ / 100.0 * (p2y_ - p1y_) : sizeH_ * 400;
    PlotPoint lineStart = pos_;
    PlotLabel run;
    auto flush = [&] {
        if (!run.text.empty() && pen_ > 0) sheet_.labels.push_back(run);
        run.text.clear();
    };
    auto begin = [&] {
        run.pen = pen_;
        run.origin = pos_;
        run.dirX = dirX_;
        run.dirY = dirY_;
        run.charWidth = w;
        run.charHeight = h;
    };
    begin();
    for (char c : text) {
        if (c == '\r') {
            flush();
            pos_ = lineStart;
            begin();
        } else if (c == '\n') {
            flush();
            lineStart = {lineStart.x + dirY_ * 2 * h, lineStart.y - dirX_ * 2 * h};
            pos_ = {pos_.x + dirY_ * 2 * h, pos_.y - dirX_ * 2 * h};
            begin();
        } else if (uint8_t(c) >= 0x20) {
            run.text += c;
            pos_ = {pos_.x + dirX_ * 1.5 * w, pos_.y + dirY_ * 1.5 * w};
        }
    }
    flush();
}

void HpglInterpreter::execute(const std::string& m, const std::vector<double>& p) {
    auto coord = [&](std::size_t i) { return p.size() > i ? p[i] : 0.0; };
    if (m == "IN" || m == "DF") {
        if (m == "IN") {
            p1x_ = kP1x, p1y_ = kP1y, p2x_ = kP2x, p2y_ = kP2y;
            penDown_ = false;
            endStroke();
        }
        defaults();
    } else if (m == "IP") {
        if (p.size() >= 4) {
            p1x_ = p[0], p1y_ = p[1], p2x_ = p[2], p2y_ = p[3];
        } else {
            p1x_ = kP1x, p1y_ = kP1y, p2x_ = kP2x, p2y_ = kP2y;
        }
    } else if (m == "SC") {
        scaled_ = p.size() >= 4;
        if (scaled_) sxMin_ = p[0], sxMax_ = p[1], syMin_ = p[2], syMax_ = p[3];
    } else if (m == "SP") {
        endStroke();
        pen_ = p.empty() ? 0 : int(p[0]);
        if (pen_ < 0 || pen_ > 8) pen_ = 0;
    } else if (m == "VS") {
        velocity_ = p.empty() ? 38 : int(p[0]);
    } else if (m == "LT") {
        endStroke();
        if (p.empty()) {
            lineType_ = kSolid;
        } else {
            lineType_ = int(p[0]);
            if (p.size() > 1 && p[1] > 0) patternPercent_ = p[1];
        }
    } else if (m == "PU" || m == "PD" || m == "PA" || m == "PR") {
        if (m == "PU") {
            penDown_ = false;
            endStroke();
        }
        if (m == "PD") penDown_ = true;
        if (m == "PA") relative_ = false;
        if (m == "PR") relative_ = true;
        for (std::size_t i = 0; i + 1 < p.size(); i += 2)
            moveTo(p[i], p[i + 1], relative_);
        if (m == "PU" && pen_ == 0 && !sheet_.empty() && onPlotEnd) onPlotEnd();
    } else if (m == "DI" || m == "DR") {
        double run = p.size() >= 2 ? p[0] : 1, rise = p.size() >= 2 ? p[1] : 0;
        if (m == "DR") run *= (p2x_ - p1x_) / 100.0, rise *= (p2y_ - p1y_) / 100.0;
        double len = std::hypot(run, rise);
        if (len > 0) dirX_ = run / len, dirY_ = rise / len;
    } else if (m == "SR" || m == "SI") {
        relativeSize_ = m == "SR";
        if (p.size() >= 2) {
            sizeW_ = p[0], sizeH_ = p[1];
        } else if (relativeSize_) {
            sizeW_ = 0.75, sizeH_ = 1.5;
        } else {
            sizeW_ = 0.187, sizeH_ = 0.269;
        }
    } else if (m == "DT") {
        terminator_ = params_.empty() ? char(0x03) : params_[0];
    } else if (m == "LB") {
        drawLabel(label_);
    } else if (m == "CI") {
        drawCircle(coord(0), p.size() > 1 ? p[1] : 5);
    } else if (m == "OI") {
        if (onReply) onReply("7475A");
    } else if (m == "OP") {
        if (onReply)
            onReply(integerText(p1x_) + "," + integerText(p1y_) + "," + integerText(p2x_) + "," +
                    integerText(p2y_));
    } else if (m == "OA" || m == "OC") {
        PlotPoint q = m == "OA" ? pos_ : toUser(pos_);
        if (onReply)
            onReply(integerText(q.x) + "," + integerText(q.y) + "," + (penDown_ ? "1" : "0"));
    } else if (m == "OE") {
        if (onReply) onReply(std::to_string(lastError_));
        lastError_ = 0;
    } else if (m == "OS") {
        if (onReply) onReply(penDown_ ? "25" : "24");
    } else if (m == "OF") {
        if (onReply) onReply("40,40");
    } else if (m == "OH" || m == "OW") {
        if (onReply) onReply("0,0," + std::to_string(kClipX) + "," + std::to_string(kClipY));
    } else if (m == "OO") {
        if (onReply) onReply("0,1,0,0,1,0,0,0");
    }
}

} // namespace platform

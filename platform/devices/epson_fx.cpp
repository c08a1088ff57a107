#include "platform/devices/epson_fx.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr uint8_t kEscape = 0x1B;

std::string hexByte(uint8_t b) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", b);
    return s;
}

std::string escapeName(uint8_t letter) {
    if (letter > 0x20 && letter < 0x7F)
        return std::string("ESC ") + char(letter) + " (1Bh " + hexByte(letter) + ")";
    return "ESC " + hexByte(letter);
}

// Head steps of a bit-image column across, by density: ESC * m takes m from this table; ESC K,
// L, Y and Z are densities 0, 1, 2 and 3.
constexpr int kImageStep[] = {
    EpsonFx::kUnitsAcross / 60,  // 0: single density
    EpsonFx::kUnitsAcross / 120, // 1: double density
    EpsonFx::kUnitsAcross / 120, // 2: double density at high speed
    EpsonFx::kUnitsAcross / 240, // 3: quadruple density
    EpsonFx::kUnitsAcross / 80,  // 4: the screen's 4:3 aspect
    EpsonFx::kUnitsAcross / 72,  // 5: one to one, as the pins are spaced
    EpsonFx::kUnitsAcross / 90,  // 6: the screen's aspect at 90 dots per inch
};
constexpr int kDensities = int(sizeof kImageStep / sizeof kImageStep[0]);

// Where a character's eight columns stand in its cell: 1/120 inch apart, centred.
constexpr int kGlyphColumnStep = EpsonFx::kUnitsAcross / 120;
// (72 - 8 * 6) / 2 = 12 units of margin.
constexpr int kGlyphLeft = (EpsonFx::kCharacterWidth - 8 * kGlyphColumnStep) / 2;

} // namespace

void EpsonFx::receive(uint8_t b) {
    switch (state_) {
    case State::Text:
        if (b >= 0x20 && b < 0x7F)
            character(b);
        else if (b == kEscape) {
            sequenceStart_ = offset_;
            state_ = State::Escape;
        } else
            control(b);
        break;
    case State::Escape:
        escape(b);
        break;
    case State::Parameters:
        params_.push_back(b);
        if (params_.size() == paramsWanted_) runParameters();
        break;
    case State::Image:
        if (imageDrawn_) column(b);
        // The head moves even when the column is blank or cut, so later columns keep their places.
        x_ += imageStep_;
        if (--imageLeft_ == 0) state_ = State::Text;
        break;
    }
    // Counted last, so that notes made above carry the offset of the byte being handled.
    ++offset_;
}

void EpsonFx::control(uint8_t b) {
    switch (b) {
    case 0x0D: // CR: the head back to the start of the line
        x_ = 0;
        break;
    case 0x0A: // LF: the paper up one line; the head stays where it is
        feed(lineSpacing_);
        break;
    case 0x0C:
        formFeed();
        break;
    default:
        note("byte " + hexByte(b), offset_);
        break;
    }
}

void EpsonFx::escape(uint8_t letter) {
    letter_ = letter;
    params_.clear();
    paramsWanted_ = 0;
    // Sequences without parameters end here; the last line of the function overrides this for the
    // others.
    state_ = State::Text;
    switch (letter) {
    case '@': // back to the settings at power on
        lineSpacing_ = kDefaultLineSpacing;
        x_ = 0;
        break;
    case '0':
        lineSpacing_ = kUnitsDown / 8;
        break;
    case '1':
        lineSpacing_ = 7 * kPinPitch;
        break;
    case '2':
        lineSpacing_ = kDefaultLineSpacing;
        break;
    case '3':
    case 'A':
    case 'J':
        paramsWanted_ = 1;
        break;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
        paramsWanted_ = 2;
        break;
    case '*':
        paramsWanted_ = 3;
        break;
    default:
        note(escapeName(letter), sequenceStart_);
        return;
    }
    if (paramsWanted_ > 0) state_ = State::Parameters;
}

void EpsonFx::runParameters() {
    // Set first because an image sequence replaces it with State::Image below.
    state_ = State::Text;
    const uint8_t* p = params_.data();
    switch (letter_) {
    case '3':
        lineSpacing_ = p[0];
        return;
    case 'A':
        lineSpacing_ = p[0] * kPinPitch;
        return;
    case 'J':
        feed(p[0]);
        return;
    default:
        break;
    }
    int density = 0;
    switch (letter_) {
    case 'K':
        density = 0;
        break;
    case 'L':
        density = 1;
        break;
    case 'Y':
        density = 2;
        break;
    case 'Z':
        density = 3;
        break;
    default: // ESC * m nL nH
        density = p[0];
        // Steps over m, so the column count is at p[0] and p[1] for both image forms.
        ++p;
        break;
    }
    // Low byte first: 44 and 1 give 44 + 256 = 300 columns.
    imageLeft_ = long(p[0]) + 256L * p[1];
    imageDrawn_ = density < kDensities;
    // An unknown density still consumes its data bytes, so they are not printed as text, but the
    // head stays put.
    imageStep_ = imageDrawn_ ? kImageStep[density] : 0;
    if (!imageDrawn_)
        note("ESC * " + std::to_string(density) + " (no such bit-image density; its " +
                 "columns are skipped)",
             sequenceStart_);
    // A count of 0 must not enter the image state: the countdown would go to -1 and miss its end
    // test at 0.
    if (imageLeft_ > 0) state_ = State::Image;
}

void EpsonFx::character(uint8_t c) {
    // A line holds 5760 / 72 = 80 characters; the 80th ends exactly at the limit and still fits.
    if (x_ + kCharacterWidth > kLineLength) { // the line is full: the printer starts the next
        x_ = 0;
        feed(lineSpacing_);
    }
    const auto& glyph = font_[c];
    const int start = x_;
    for (int col = 0; col < 8; ++col) {
        uint8_t pins = 0;
        // The font stores rows but the head strikes columns, so this gathers one column's bit from
        // each row, top row into bit 7.
        for (int row = 0; row < 8; ++row)
            if (glyph[row] & (0x80 >> col)) pins |= uint8_t(0x80 >> row);
        x_ = start + kGlyphLeft + col * kGlyphColumnStep;
        column(pins);
    }
    x_ = start + kCharacterWidth;
}

void EpsonFx::column(uint8_t pins) {
    if (x_ < 0 || x_ >= kLineLength || pins == 0) return;
    const int top = headY();
    // Room for the dots of a sheet full of print at once, instead of storage grown (and its
    // dots moved) again and again as they come.
    if (dots_.capacity() == 0) dots_.reserve(kSheetDots);
    for (int pin = 0; pin < 8; ++pin)
        if (pins & (0x80 >> pin)) dots_.push_back({x_, top + pin * kPinPitch});
}

void EpsonFx::feed(int units) {
    if (units <= 0) return;
    y_ += units;
    paperMoved_ = true;
    if (sink_) sink_->printing(dots_, headY());
    while (y_ >= int64_t(sheetsOut_ + 1) * kSheetLength)
        sendSheet();
}

void EpsonFx::formFeed() {
    x_ = 0;
    // The head goes to the top of the next sheet before sending, so sendSheet finds the new sheet
    // unmoved.
    y_ = int64_t(sheetsOut_ + 1) * kSheetLength;
    sendSheet();
}

void EpsonFx::sendSheet() {
    PrintedSheet sheet;
    sheet.number = sheetsOut_ + 1;
    // The dots past its end go on to the next sheet; those of a sheet that has none go at once.
    std::vector<PrintedDot> next;
    if (std::any_of(dots_.begin(), dots_.end(),
                    [](const PrintedDot& d) { return d.y >= kSheetLength; })) {
        for (const PrintedDot& d : dots_) {
            if (d.y < kSheetLength)
                sheet.dots.push_back(d);
            else
                next.push_back({d.x, d.y - kSheetLength});
        }
    } else {
        sheet.dots = std::move(dots_);
    }
    dots_ = std::move(next);
    ++sheetsOut_;
    paperMoved_ = y_ > int64_t(sheetsOut_) * kSheetLength;
    if (sink_) sink_->sheet(sheet);
}

void EpsonFx::finish() {
    if (state_ == State::Escape)
        note("ESC at the end of the stream", sequenceStart_);
    else if (state_ != State::Text)
        note("an unfinished " + escapeName(letter_) + " at the end of the stream", sequenceStart_);
    state_ = State::Text;
    // Dots carried over the edge can need one more sheet after this one.
    while (!dots_.empty() || paperMoved_)
        sendSheet();
    if (sink_) sink_->finish();
}

void EpsonFx::note(const std::string& what, uint64_t offset) {
    // The map gives each kind its index in notes_, which keeps the order of first occurrence; a
    // repeat only raises the count.
    auto [it, added] = noteIndex_.try_emplace(what, notes_.size());
    if (added)
        notes_.push_back({what, offset, 1});
    else
        ++notes_[it->second].count;
}

std::vector<EpsonFx::Unrecognised> EpsonFx::unrecognised() const {
    return notes_;
}

} // namespace platform

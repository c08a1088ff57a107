// The built-in 9-pin dot-matrix printer, an Epson FX-class printer on fanfold paper, after the
// Epson FX-80 operation manual. It prints the characters 20h-7Eh at 10 characters per inch in the
// 8x8 shapes it is built with (the board gives it the PC's ROM shapes), on the top eight pins,
// moves the head and the paper for CR, LF, FF, ESC J n and the line spacings ESC 0, ESC 1, ESC 2,
// ESC 3 n, ESC A n, resets with ESC @, and prints bit images with ESC K (60 dots per inch across),
// ESC L and ESC Y (120), ESC Z (240) and ESC * m (m 0 to 6); in an image byte bit 7 drives the top
// pin. The print line is 8 inches: what lies past its end is cut. A sheet is 11 inches long; a form
// feed, or the paper running past the end of a sheet, sends the sheet out to the sheet sink. Bytes
// and sequences it does not know are noted with the offset of their first occurrence (one note for
// each kind) and otherwise ignored.
#pragma once
#include "platform/devices/printer.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// Where a pin struck a sheet: across in 1/720 inch from the left end of the print line, down in
// 1/216 inch from the top of the sheet. The dot is a round dot as wide as the pin (1/72 inch)
// with its left and top edges there.
struct PrintedDot {
    int32_t x, y;
    bool operator==(const PrintedDot&) const = default;
    auto operator<=>(const PrintedDot&) const = default;
};

struct PrintedSheet {
    int number = 1; // 1 for the first sheet of the run
    std::vector<PrintedDot> dots;
};

// Where finished sheets go.
class SheetSink {
  public:
    virtual ~SheetSink() = default;
    // The sheet being printed, as the paper moves: its dots so far in the order they were struck
    // (with those that reach past its end, which belong to the sheets after it), down from its
    // top; no dot still to come on it lies above headY.
    virtual void printing(const std::vector<PrintedDot>& /*dots*/, int /*headY*/) {}
    virtual void sheet(const PrintedSheet& s) = 0;
    // The last sheet has come out.
    virtual void finish() {}
};

// Character shapes: 8 rows per character code 0-127, top row first, the leftmost dot in bit 7.
using PrinterFont = std::array<std::array<uint8_t, 8>, 128>;

class EpsonFx final : public PrinterLink {
  public:
    static constexpr int kUnitsAcross = 720; // per inch
    static constexpr int kUnitsDown = 216;   // per inch
    static constexpr int kLineLength = 8 * kUnitsAcross;
    static constexpr int kSheetLength = 11 * kUnitsDown;
    static constexpr int kPinPitch = kUnitsDown / 72;
    static constexpr int kCharacterWidth = kUnitsAcross / 10;
    static constexpr int kDefaultLineSpacing = kUnitsDown / 6;
    static constexpr double kDotDiameterInches = 1.0 / 72;

    // Something the printer did not understand: its kind, the offset of its first byte in the
    // stream (0 for the first byte the printer received), and how often it came.
    struct Unrecognised {
        std::string what;
        uint64_t firstOffset;
        uint64_t count;
    };

    explicit EpsonFx(const PrinterFont& font, SheetSink* sink = nullptr)
        : font_(font), sink_(sink) {}

    void receive(uint8_t b) override;
    // The end of the stream: a sheet with anything on it (or moved into) comes out.
    void finish() override;

    // In the order of their first occurrence.
    std::vector<Unrecognised> unrecognised() const;
    // Sheets sent out so far.
    int sheetsOut() const { return sheetsOut_; }
    // The head: across from the left end of the line, down from the top of the current sheet.
    int headX() const { return x_; }
    int headY() const { return int(y_ - int64_t(sheetsOut_) * kSheetLength); }
    int lineSpacing() const { return lineSpacing_; }

  private:
    enum class State { Text, Escape, Parameters, Image };

    void control(uint8_t b);
    void escape(uint8_t letter);
    void runParameters();
    void character(uint8_t c);
    // One column of up to eight dots at the head, top pin in bit 7; cut past the line end.
    void column(uint8_t pins);
    void feed(int units);
    void formFeed();
    void sendSheet();
    void note(const std::string& what, uint64_t offset);

    const PrinterFont& font_;
    SheetSink* sink_;
    uint64_t offset_ = 0; // of the byte being read
    State state_ = State::Text;
    uint64_t sequenceStart_ = 0;
    uint8_t letter_ = 0;
    std::vector<uint8_t> params_;
    std::size_t paramsWanted_ = 0;
    long imageLeft_ = 0;
    int imageStep_ = 0;
    bool imageDrawn_ = true;

    int x_ = 0;
    int64_t y_ = 0; // down from the top of the first sheet
    int lineSpacing_ = kDefaultLineSpacing;
    int sheetsOut_ = 0;
    bool paperMoved_ = false;      // on the current sheet
    std::vector<PrintedDot> dots_; // down from the top of the current sheet (may reach past it)
    static constexpr std::size_t kSheetDots = 1 << 16;

    std::map<std::string, std::size_t> noteIndex_;
    std::vector<Unrecognised> notes_;
};

} // namespace platform

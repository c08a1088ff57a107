// The HP-GL interpreter of the built-in plotter, after the HP 7475A interfacing and programming
// manual: turns the command stream into pen strokes and labels on the sheet, answers the output
// commands, and keeps the drawing commands it received as an HP-GL file would hold them.
#pragma once
#include "platform/devices/plotter7475_font.h"
#include "platform/devices/plotter7475_sheet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the interpreter's work goes: the drawing commands as an HP-GL file holds them, and the
// pen's strokes on the sheet (labels included, as the pen draws their characters).
class PlotRecorder {
  public:
    virtual ~PlotRecorder() = default;
    virtual void commandText(std::string_view text) = 0;
    // A pen-down stroke begins at from; strokeTo continues it.
    virtual void strokeStart(const PenStyle& style, PlotPoint from) = 0;
    virtual void strokeTo(PlotPoint to) = 0;
    // The character c of a label drawn in its cell: by default its strokes one by one.
    virtual void glyph(const PenStyle& style, uint8_t c, PlotPoint cell, const Lettering& l);
};

class HpglInterpreter {
  public:
    static constexpr int kSolid = kSolidLine;
    // The 7475A on US letter (A size) paper.
    static constexpr int kP1x = 250, kP1y = 596, kP2x = 10250, kP2y = 7796;
    static constexpr int kClipX = kHardClipX, kClipY = kHardClipY;

    explicit HpglInterpreter(PlotRecorder& out);
    // One character of the command stream.
    void feed(uint8_t c);
    // Characters of the command stream, the same as feeding each in turn: whole commands are
    // taken at once.
    void feed(std::string_view text);
    // The answer of an output command (without the output terminator).
    std::function<void(const std::string&)> onReply;
    // A pen-up move after the pen was put away: the plot is complete.
    std::function<void()> onPlotEnd;

    // Drawing commands go to commandText as received, CR LF after a command with parameters
    // once more than 75 characters stand on the line.
    // Begins a new sheet; the plotter's settings stay.
    void startNewPlot();
    int errorCount() const { return errors_; }

  private:
    enum class State { Idle, Letter, Params, Label };

    void finishCommand();
    // The parameters of the command being read, as received; a label has none.
    std::string_view params() const {
        if (mnemonic_ == "LB") return {};
        std::string_view p = std::string_view(raw_).substr(2);
        return !p.empty() && p.back() == ';' ? p.substr(0, p.size() - 1) : p;
    }
    void execute(int mnemonic, const std::vector<double>& p);
    void record(const std::string& text, bool hasParams);
    void defaults();
    void moveTo(double ux, double uy, bool relative);
    void plotterMove(PlotPoint to);
    void endStroke();
    void drawLabel(const std::string& text);
    void drawCharacter(uint8_t c, PlotPoint cell, double width, double height);
    void drawCircle(double radius, double chord);
    PlotPoint toPlotter(double ux, double uy) const;
    PlotPoint toUser(PlotPoint p) const;
    double diagonal() const;

    State state_ = State::Idle;
    std::string mnemonic_;
    std::string raw_; // the command as received: its two letters, its parameters, its ";"
    std::string label_;

    PlotRecorder& out_;
    std::vector<double> numbers_;
    bool hasDrawn_ = false;
    int column_ = 0;
    int errors_ = 0;
    int lastError_ = 0;

    // Plotter settings.
    double p1x_ = kP1x, p1y_ = kP1y, p2x_ = kP2x, p2y_ = kP2y;
    bool scaled_ = false;
    double sxMin_ = 0, sxMax_ = 1, syMin_ = 0, syMax_ = 1;
    PlotPoint pos_;
    bool penDown_ = false;
    bool relative_ = false;
    int pen_ = 0;
    int velocity_ = 38;
    int lineType_ = kSolid;
    double patternPercent_ = 4;
    double dirX_ = 1, dirY_ = 0;
    bool relativeSize_ = true;
    double sizeW_ = 0.75, sizeH_ = 1.5; // percent of P2-P1, or centimetres when absolute
    char terminator_ = 0x03;
    bool inStroke_ = false;
};

} // namespace platform

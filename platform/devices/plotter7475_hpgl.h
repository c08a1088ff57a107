// The HP-GL interpreter of the built-in plotter: turns the command stream into pen strokes and
// labels on the sheet, answers the output commands, and keeps the drawing commands it received as
// an HP-GL file would hold them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

struct PlotPoint {
    double x = 0, y = 0; // plotter units (0.025 mm)
};

struct PlotStroke {
    int pen = 0;
    int lineType = -1000;     // HP-GL pattern number; kSolid when no pattern is set
    double patternLength = 0; // plotter units
    std::vector<PlotPoint> points;
};

struct PlotLabel {
    int pen = 0;
    PlotPoint origin;                     // lower left of the first character cell
    double dirX = 1, dirY = 0;            // unit vector of the writing direction
    double charWidth = 0, charHeight = 0; // plotter units
    std::string text;
};

struct PlotSheet {
    std::vector<PlotStroke> strokes;
    std::vector<PlotLabel> labels;
    bool empty() const { return strokes.empty() && labels.empty(); }
};

class HpglInterpreter {
  public:
    static constexpr int kSolid = -1000;
    // The 7475A on US letter (A size) paper.
    static constexpr int kP1x = 250, kP1y = 596, kP2x = 10250, kP2y = 7796;
    static constexpr int kClipX = 10365, kClipY = 7962;

    HpglInterpreter();
    // One character of the command stream.
    void feed(uint8_t c);
    // The answer of an output command (without the output terminator).
    std::function<void(const std::string&)> onReply;
    // A pen-up move after the pen was put away: the plot is complete.
    std::function<void()> onPlotEnd;

    const PlotSheet& sheet() const { return sheet_; }
    // The drawing commands received since the plot began, CR LF after a command with parameters
    // once more than 75 characters stand on the line.
    const std::string& fileText() const { return file_; }
    bool hasContent() const { return !file_.empty(); }
    // Begins a new sheet; the plotter's settings stay.
    void startNewPlot();
    int errorCount() const { return errors_; }

  private:
    enum class State { Idle, Letter, Params, Label };

    void finishCommand();
    void execute(const std::string& mnemonic, const std::vector<double>& p);
    void record(const std::string& text, bool hasParams);
    void defaults();
    void moveTo(double ux, double uy, bool relative);
    void plotterMove(PlotPoint to);
    void endStroke();
    void drawLabel(const std::string& text);
    void drawCircle(double radius, double chord);
    PlotPoint toPlotter(double ux, double uy) const;
    PlotPoint toUser(PlotPoint p) const;
    double diagonal() const;

    State state_ = State::Idle;
    std::string mnemonic_;
    std::string raw_;
    std::string params_;
    std::string label_;

    PlotSheet sheet_;
    std::string file_;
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

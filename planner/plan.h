// The frequency plan of one mixer set-up: every product line the chart draws, computed again in
// double precision over the window as the user entered it, with its name (wanted, image, ...),
// its level from the mixer's spur table, where it runs inside the filter window, the clean
// stretches of the input band, and the ranking of L.O. choices.
//
// Nothing here keeps every row: a plan hands its rows one at a time to a visitor, generating the
// chart's lines again (app/spur_lines) for every pass.
#pragma once
#include "app/spur_lines.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace planner {

// A number as written, exactly: digits x 10^exponent.
struct Decimal {
    int64_t digits = 0;
    int32_t exponent = 0;
    // The nearest double.
    double Value() const;
};
// Reads "[+|-]digits[.digits][E[+|-]digits]" (at least one digit, blanks around allowed);
// nullopt when the text is not such a number or has more than 18 significant digits.
std::optional<Decimal> ParseDecimal(std::string_view text);
// The shortest text that reads back as v ("2", "5.25", "6.833333333333333").
std::string ShortestText(double v);

// A pair of filter boundaries as entered (upper may lie below lower).
struct Boundaries {
    Decimal lower, upper;
};

// The set-up: the window, oscillator and order as entered, and the 4-byte values the chart
// program read from them (its lines are generated from those).
struct PlanWindow {
    Decimal minInput, maxInput, minOutput, maxOutput, lo;
    int32_t maxOrder = 0;
    std::optional<Boundaries> inputFilter, outputFilter;
    app::SpurWindow chart{}; // the entered bounds and L.O. as 4-byte reals, not widened
};

// A mixer's spur table: levels in dBc relative to the wanted output by |M| (rows) and |N|
// (columns); a missing cell is not known.
struct LevelTable {
    std::map<std::pair<int32_t, int32_t>, Decimal> cells; // (|M|, |N|) -> dBc
    std::optional<Decimal> measuredAt;                    // --levels-at: the drive of the table
    std::optional<Decimal> driveAt;                       // --rf-level: the drive in use
};
// Reads the CSV spur table from text; on a fault returns nullopt and sets error to
// "line L, column C: what" (columns counted from 1).
std::optional<LevelTable> ParseLevels(std::string_view text, std::string& error);

struct Product {
    int32_t m = 0, n = 0;
    friend bool operator==(const Product&, const Product&) = default;
};

struct PlanRequest {
    PlanWindow window;
    std::optional<LevelTable> levels;
    std::optional<Product> wanted;    // --wanted; else the order-2 product entering the window
    std::optional<Decimal> threshold; // dBc; without it every product counts
};

enum class Kind { Sum, Difference, Signal, Lo, Zero, Clean };
// "sum", "difference", "signal", "lo", "zero", "clean".
const char* KindText(Kind k);
Kind KindOf(Product p);

enum class Name { None, Wanted, Image, HalfIf, LoLeak, FeedThrough };
// "", "wanted", "image", "half-IF", "L.O. leak", "feed-through".
const char* NameText(Name n);

struct Point {
    double input = 0, output = 0;
};

// Where a line runs inside the filter window, frequencies ascending.
struct Span {
    double inputFrom = 0, inputTo = 0, outputFrom = 0, outputTo = 0;
};

// One product line the chart draws, over the window as entered.
struct ProductRow {
    Product p;
    int32_t order = 0;
    int32_t slope = 0; // +1 rising (M > 0), -1 falling, 0 flat
    Kind kind = Kind::Zero;
    Name name = Name::None;
    std::optional<double> levelDbc; // from the spur table, scaled to the drive; none: not known
    Point start, end;               // the line's ends on the window's edges, input ascending
    std::optional<Span> inWindow;   // its part inside the filter window, if it enters it
    bool counts = false;            // an unwanted product in the window at or above the threshold
};

// A stretch of the wanted product's input range through the filter window in which no other
// counting product falls inside the output filter.
struct CleanBand {
    Span span; // input from/to; the wanted product's output over it
    double width = 0;
};

// How the wanted product was found.
struct WantedChoice {
    std::optional<Product> product;
    bool given = false;              // by --wanted
    std::vector<Product> candidates; // the order-2 products entering the window (default choice)
    // What the run says about it: "wanted product -1,-1 (the order-2 product in the filter
    // window)", or why none was taken and that --wanted=M,N is needed.
    std::string note;
};

struct PlanSummary {
    int64_t rows = 0, inWindow = 0, offenders = 0;
};

using RowVisitor = std::function<void(const ProductRow&)>;

class Plan {
  public:
    explicit Plan(PlanRequest request);

    const PlanRequest& Request() const { return request_; }
    const WantedChoice& Wanted() const { return wanted_; }
    bool HasFilterWindow() const;
    // The filter window (the rectangle between the boundaries, the chart's where none is given).
    Span FilterWindow() const;

    // Every row in the chart's drawing order.
    void ForEachRow(const RowVisitor& visit) const;
    // The rows inside the filter window, by order, in drawing order within one order.
    void ForEachRowInWindowByOrder(const RowVisitor& visit) const;
    // The clean bands in input order (empty without a wanted product in the window).
    std::vector<CleanBand> CleanBands() const;
    PlanSummary Summary() const;
    // The products that have a name: the wanted one's image and half-IF product (when there is
    // a wanted product), the L.O. leaks 0,-1 and 0,1, the feed-throughs -1,0 and 1,0; whether
    // the chart draws them or not.
    std::vector<std::pair<Product, Name>> NamedProducts() const;
    // The level of a product, scaled to the drive; none where the table has no cell.
    std::optional<double> LevelOf(Product p) const;

  private:
    PlanRequest request_;
    WantedChoice wanted_;
    struct Exact;
    std::shared_ptr<const Exact> exact_;
    friend struct PlanAccess;
};

// One L.O. of a search.
struct LoRank {
    double lo = 0;
    std::optional<Product> wanted; // none: no (or no single) wanted product at this L.O.
    int64_t inWindow = 0;          // unwanted products inside the filter window
    std::optional<double> worstDbc;
    std::optional<Product> worstProduct; // the strongest of them (unknown levels count strongest)
    double widestClean = 0;
};

struct LoSweep {
    Decimal min, max, step;
};
// The number of L.O. values of the sweep (min, min + step, ... up to max); 0 when it describes
// none.
int64_t LoCount(const LoSweep& s);
// The plan of the request at L.O. value i of the sweep.
Decimal LoAt(const LoSweep& s, int64_t i);
// Evaluates every L.O. of the sweep, best first: fewest unwanted products in the window, then the
// weakest worst one, then the widest clean band; L.O. values without a wanted product last.
// progress (if any) is told after each L.O. how many of how many are done.
using LoProgress = std::function<void(int64_t done, int64_t count)>;
std::vector<LoRank> SearchLo(const PlanRequest& base, const LoSweep& sweep,
                             const LoProgress& progress = nullptr);

} // namespace planner

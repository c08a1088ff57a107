/*
 * Works out which mixer products cross a chart and its filter window, names and grades them, and
 * finds the input bands left clean for the wanted one. The Plan constructor puts frequencies and
 * levels on exact integer scales and settles the wanted product; the later queries read that
 * state. Candidates come from the chart's 4-byte real generator, while exact clipping decides what
 * is inside. SearchLo builds one Plan for each L.O. of a sweep, ranks it and sorts the results.
 */
#include "planner/plan.h"

#include "planner/exact.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <tuple>

namespace planner {

// ---- numbers

double Decimal::Value() const {
    // Writes digits, an e and the exponent as text and reads that back, so the result is rounded
    // once; multiplying by a power of ten could round twice. Digits 1 with exponent -1 becomes
    // 1e-1 and so 0.1.
    char text[48];
    char* end = std::to_chars(text, text + 24, digits).ptr;
    *end++ = 'e';
    end = std::to_chars(end, text + sizeof text, exponent).ptr;
    double v = 0;
    std::from_chars(text, end, v);
    return v;
}

// Reads a sign, digits with an optional point and an optional exponent, and demands that nothing
// else follows. For -12.50 it collects 1250 with exponent -2, then drops the trailing zero and
// keeps -125 with exponent -1.
std::optional<Decimal> ParseDecimal(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    int32_t exponent = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true)
        digits.push_back(text[i]);
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
            digits.push_back(text[i]);
            --exponent;
        }
    }
    // At least one digit is needed on either side of the point: .5 and 5. pass, a lone point or
    // sign does not.
    if (!any) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negExp = text[i++] == '-';
        if (i == text.size()) return std::nullopt;
        int32_t e = 0;
        // Stopping above 400 keeps a long exponent from overflowing the integer.
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            if ((e = e * 10 + (text[i] - '0')) > 400) return std::nullopt;
        exponent += negExp ? -e : e;
    }
    if (i != text.size()) return std::nullopt;
    // When all digits are zeros the search finds nothing, and the minimum then erases the whole
    // string. Zero in whatever spelling ends as the default Decimal.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // Moving trailing zeros into the exponent gives 1.5 and 1.50 the same form and keeps the
    // common scale from becoming finer than needed.
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    // Counted after the zeros are gone, so 1 followed by twenty zeros is accepted. Eighteen digits
    // fit an int64_t, and also fit 128 bits after Scale::Of multiplies them by up to 10^18.
    if (digits.size() > 18) return std::nullopt;
    // Beyond the range of a double.
    if (!digits.empty() && (int32_t(digits.size()) + exponent > 308 || exponent < -340))
        return std::nullopt;
    Decimal d;
    if (digits.empty()) return d;
    std::from_chars(digits.data(), digits.data() + digits.size(), d.digits);
    if (negative) d.digits = -d.digits;
    d.exponent = exponent;
    return d;
}

std::string ShortestText(double v) {
    if (v == 0) v = 0; // no "-0"
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, v).ptr);
}

// ---- names

const char* KindText(Kind k) {
    switch (k) {
    case Kind::Sum:
        return "sum";
    case Kind::Difference:
        return "difference";
    case Kind::Signal:
        return "signal";
    case Kind::Lo:
        return "lo";
    case Kind::Zero:
        return "zero";
    default:
        return "clean";
    }
}

Kind KindOf(Product p) {
    if (p.m == 0 && p.n == 0) return Kind::Zero;
    if (p.n == 0) return Kind::Signal;
    if (p.m == 0) return Kind::Lo;
    // The output is m x input - n x L.O., so equal signs subtract: 1,1 is input minus L.O., while
    // 1,-1 is their sum.
    return (p.m > 0) == (p.n > 0) ? Kind::Difference : Kind::Sum;
}

const char* NameText(Name n) {
    switch (n) {
    case Name::Wanted:
        return "wanted";
    case Name::Image:
        return "image";
    case Name::HalfIf:
        return "half-IF";
    case Name::LoLeak:
        return "L.O. leak";
    case Name::FeedThrough:
        return "feed-through";
    default:
        return "";
    }
}

// ---- the plan in scaled units

namespace {

// The union of the stretches where other products fall inside the output filter, kept merged
// so that it stays small at any order.
class Exclusions {
  public:
    Exclusions(Ratio from, Ratio to) : from_(from), to_(to) {}

    // Cuts the stretch to the run and ignores it when nothing is left. A stretch of a single point
    // is kept, and it splits the gap around it in two.
    void Add(const Segment& g) {
        const Ratio a = Max(g.x0, from_), b = Min(g.x1, to_);
        if (Less(b, a)) return;
        parts_.push_back({a, b});
        if (parts_.size() >= kCompactAt) Merge();
    }

    // Walks the merged stretches in ascending order and returns what lies between them. In a run
    // from 0 to 10, the stretches 2 to 4, 3 to 5 and 8 to 10 leave the gaps 0 to 2 and 5 to 8.
    std::vector<std::pair<Ratio, Ratio>> Gaps() {
        Merge();
        std::vector<std::pair<Ratio, Ratio>> gaps;
        Ratio cursor = from_;
        for (const auto& [a, b] : parts_) {
            if (Less(cursor, a)) gaps.push_back({cursor, a});
            cursor = Max(cursor, b);
        }
        if (Less(cursor, to_)) gaps.push_back({cursor, to_});
        return gaps;
    }

  private:
    static constexpr std::size_t kCompactAt = 1 << 16;
    void Merge() {
        std::sort(parts_.begin(), parts_.end(),
                  [](const auto& x, const auto& y) { return Less(x.first, y.first); });
        std::vector<std::pair<Ratio, Ratio>> merged;
        for (const auto& p : parts_) {
            // Sorting by start means that a stretch can only join the last merged one. Stretches
            // that just touch are joined too, so no gap of zero width appears between them.
            if (!merged.empty() && LessEq(p.first, merged.back().second))
                merged.back().second = Max(merged.back().second, p.second);
            else
                merged.push_back(p);
        }
        parts_ = std::move(merged);
        if (parts_.size() * 2 >= kCompactAt) parts_.reserve(parts_.size() * 2);
    }
    Ratio from_, to_;
    std::vector<std::pair<Ratio, Ratio>> parts_;
};

} // namespace

// The state shared by the queries, filled once by the constructor. Frequencies are in units of
// scale and levels in units of levelScale; the two must not be mixed.
struct Plan::Exact {
    Scale scale;
    Rect chart{}, filter{};
    Int lo = 0;
    int32_t maxOrder = 0;
    app::SpurWindow widened{}; // the chart's rectangle, as its lines are generated
    app::SpurWindow window{};  // the filter window as 4-byte reals, for choosing candidates
    // Level scaling: the cells and the drive difference on one scale.
    Scale levelScale;
    Int driveStep = 0; // (drive in use - drive of the table) in levelScale units
    // Empty also when a threshold was requested without a level table; every product other than
    // the wanted one then counts.
    std::optional<Int> threshold;
};

// Helpers that read a Plan's inner state, used by its methods and by the L.O. search alike, so
// that both judge a product by the same rules.
struct PlanAccess {
    // One product with its exact span inside the filter window.
    struct Exact {
        ProductRow row;
        std::optional<Segment> window;
    };

    // The c of the line y = m x - c that Clip expects. Widening n first makes the product 128 bits
    // wide.
    static Int C(const Plan& plan, Product p) { return Int(p.n) * plan.exact_->lo; }

    // Asks the chart's own generator whether it yields a segment for this product, so the lists
    // hold only what the chart shows. Both harmonics must fit 16 bits.
    static bool Drawn(const Plan& plan, Product p) {
        bool drawn = false;
        app::ForEachSegmentOf(plan.exact_->widened, int16_t(p.m), int16_t(p.n),
                              [&drawn](const app::SpurSegment&) { drawn = true; });
        return drawn;
    }

    static Name NameOf(const Plan& plan, Product p) {
        // Names relative to the wanted product are tested first and win: with 0,1 wanted, 0,-1 is
        // the image and not an L.O. leak.
        if (const auto& w = plan.wanted_.product) {
            if (p == *w) return Name::Wanted;
            if (p == Product{-w->m, -w->n}) return Name::Image;
            if (p == Product{2 * w->m, 2 * w->n}) return Name::HalfIf;
        }
        if (p.m == 0 && std::abs(p.n) == 1) return Name::LoLeak;
        if (std::abs(p.m) == 1 && p.n == 0) return Name::FeedThrough;
        return Name::None;
    }

    static Span SpanOf(const Scale& s, const Segment& g) {
        // On a falling line the output at the lower input is the larger one, so the two are
        // sorted.
        const double ya = s.ToDouble(g.y0), yb = s.ToDouble(g.y1);
        return {s.ToDouble(g.x0), s.ToDouble(g.x1), std::min(ya, yb), std::max(ya, yb)};
    }

    // The row of a product the chart draws; nullopt when its line misses the window as entered.
    static std::optional<Exact> Row(const Plan& plan, Product p) {
        const auto& e = *plan.exact_;
        const Int c = C(plan, p);
        // The generator works on a slightly widened window, so it can offer a line that misses the
        // chart as entered; such a line is dropped here.
        const auto line = Clip(e.chart, p.m, c);
        if (!line) return std::nullopt;
        Exact x;
        ProductRow& r = x.row;
        r.p = p;
        r.order = std::abs(p.m) + std::abs(p.n);
        r.slope = (p.m > 0) - (p.m < 0);
        r.kind = KindOf(p);
        r.name = NameOf(plan, p);
        r.levelDbc = plan.LevelOf(p);
        r.start = {e.scale.ToDouble(line->x0), e.scale.ToDouble(line->y0)};
        r.end = {e.scale.ToDouble(line->x1), e.scale.ToDouble(line->y1)};
        // Stays empty when the line misses the filter window, and the row then gets neither a span
        // nor the counts mark. The wanted product is not an offender against itself.
        x.window = Clip(e.filter, p.m, c);
        if (x.window) {
            r.inWindow = SpanOf(e.scale, *x.window);
            r.counts = r.name != Name::Wanted && Counts(plan, p);
        }
        return x;
    }

    // At or above the threshold (unknown levels count as above).
    static bool Counts(const Plan& plan, Product p) {
        const auto& e = *plan.exact_;
        if (!e.threshold) return true;
        const auto cell = LevelUnits(plan, p);
        // Both sides are integers on one scale, so a level equal to the threshold counts without
        // any rounding doubt.
        return !cell || *cell >= *e.threshold;
    }

    // Looks the level up by the absolute harmonics and corrects it for the drive: each dB of extra
    // drive shifts it by |M| - 1 dB. With 3 dB more drive, a cell of -60 becomes -57 for |M| = 2
    // and stays -60 for |M| = 1. Without a table or a cell there is no level.
    static std::optional<Int> LevelUnits(const Plan& plan, Product p) {
        const auto& levels = plan.request_.levels;
        if (!levels) return std::nullopt;
        const auto it = levels->cells.find({std::abs(p.m), std::abs(p.n)});
        if (it == levels->cells.end()) return std::nullopt;
        const auto& e = *plan.exact_;
        return e.levelScale.Of(it->second) + Int(std::abs(p.m) - 1) * e.driveStep;
    }

    // Products near the filter window, in drawing order, with their exact spans in it.
    template <class F> static void ForEachInWindow(const Plan& plan, F&& visit) {
        const auto& e = *plan.exact_;
        const int32_t k = e.maxOrder;
        for (int32_t m = -k; m <= k; ++m) {
            // Each call narrows the range of n, one for the chart and one for the filter window,
            // and only their overlap is tried. These ranges merely save work; the exact Clip below
            // decides.
            const app::NRange a = app::CandidateN(e.widened, m, k);
            const app::NRange b = app::CandidateN(e.window, m, k);
            for (int32_t n = std::max(a.first, b.first); n <= std::min(a.last, b.last); ++n) {
                const Product p{m, n};
                if (!Clip(e.filter, m, C(plan, p)) || !Drawn(plan, p)) continue;
                if (auto x = Row(plan, p); x && x->window) visit(*x);
            }
        }
    }

    // The figures of one L.O. of a search.
    static LoRank Rank(const Plan& plan) {
        LoRank r;
        r.lo = plan.Request().window.lo.Value();
        r.wanted = plan.Wanted().product;
        // Without a wanted product there is nothing to measure against, so only the L.O. is filled
        // in; SearchLo sorts such entries last.
        if (!r.wanted) return r;
        const auto& e = *plan.exact_;
        // The input run over which the wanted product passes the filter window. If it misses, the
        // offenders are still counted but no clean width is worked out.
        const auto run = Clip(e.filter, r.wanted->m, C(plan, *r.wanted));
        std::optional<Exclusions> ex;
        if (run) ex.emplace(run->x0, run->x1);
        int32_t worstOrder = 0;
        // The strongest: an unknown level before any known one, then the lower order.
        auto strength = [](const std::optional<double>& lv) {
            return lv ? *lv : std::numeric_limits<double>::infinity();
        };
        ForEachInWindow(plan, [&](const Exact& x) {
            if (!x.row.counts) return;
            ++r.inWindow;
            if (ex) ex->Add(*x.window);
            const double s = strength(x.row.levelDbc), worst = strength(r.worstDbc);
            // worstDbc is empty both before the first offender and for an unknown level, so the
            // first offender has to be recognised by worstProduct. At equal strength the lower
            // order wins, and at equal order the one met first stays.
            if (!r.worstProduct || s > worst || (s == worst && x.row.order < worstOrder)) {
                r.worstProduct = x.row.p;
                r.worstDbc = x.row.levelDbc;
                worstOrder = x.row.order;
            }
        });
        if (ex)
            for (const auto& [a, b] : ex->Gaps())
                r.widestClean = std::max(r.widestClean, e.scale.ToDouble(Difference(b, a)));
        return r;
    }
};

namespace {

Rect RectOf(const Scale& s, const Decimal& x0, const Decimal& x1, const Decimal& y0,
            const Decimal& y1) {
    // Sorting each pair lets the bounds be entered in either order.
    const Int a = s.Of(x0), b = s.Of(x1), c = s.Of(y0), d = s.Of(y1);
    return {std::min(a, b), std::max(a, b), std::min(c, d), std::max(c, d)};
}

} // namespace

// Builds the exact state first, then settles the wanted product. The order matters, because that
// second part already clips lines against the finished filter window.
Plan::Plan(PlanRequest request) : request_(std::move(request)) {
    auto e = std::make_shared<Exact>();
    const PlanWindow& w = request_.window;
    // All frequencies share one scale, filter edges included, so that they can be compared and
    // combined as integers.
    std::vector<const Decimal*> values{&w.minInput, &w.maxInput, &w.minOutput, &w.maxOutput, &w.lo};
    for (const auto& f : {&w.inputFilter, &w.outputFilter})
        if (*f) {
            values.push_back(&(*f)->lower);
            values.push_back(&(*f)->upper);
        }
    e->scale = CommonScale(values.data(), int(values.size()));
    e->chart = RectOf(e->scale, w.minInput, w.maxInput, w.minOutput, w.maxOutput);
    e->filter = e->chart;
    // Narrows the filter to its overlap with the chart; just the input bounds of f are used, the
    // output pair is a filler. A chart from 0 to 100 with a filter from 120 to 150 gives x0 = 120
    // and x1 = 100, an empty rectangle in which Clip finds nothing.
    if (w.inputFilter) {
        const Rect f =
            RectOf(e->scale, w.inputFilter->lower, w.inputFilter->upper, w.minOutput, w.minOutput);
        e->filter.x0 = std::max(e->filter.x0, f.x0);
        e->filter.x1 = std::min(e->filter.x1, f.x1);
    }
    if (w.outputFilter) {
        const Rect f =
            RectOf(e->scale, w.minInput, w.minInput, w.outputFilter->lower, w.outputFilter->upper);
        e->filter.y0 = std::max(e->filter.y0, f.y0);
        e->filter.y1 = std::min(e->filter.y1, f.y1);
    }
    e->lo = e->scale.Of(w.lo);
    e->maxOrder = w.maxOrder;
    e->widened = app::WidenSpurWindow(w.chart);
    // The filter window as 4-byte reals a little larger than it is, only to choose candidates.
    auto widenBy = [](double v, double f) { return float(v * f); };
    const Span fw{e->scale.ToDouble(e->filter.x0), e->scale.ToDouble(e->filter.x1),
                  e->scale.ToDouble(e->filter.y0), e->scale.ToDouble(e->filter.y1)};
    // Each bound moves outward, so the factor depends on its sign: a lower bound of 100 becomes
    // 99.99 and one of -100 becomes -100.01. Moving inward could lose a product at the edge before
    // the exact test sees it.
    e->window = {widenBy(fw.inputFrom, fw.inputFrom < 0 ? 1.0001 : 0.9999),
                 widenBy(fw.inputTo, fw.inputTo < 0 ? 0.9999 : 1.0001),
                 widenBy(fw.outputFrom, fw.outputFrom < 0 ? 1.0001 : 0.9999),
                 widenBy(fw.outputTo, fw.outputTo < 0 ? 0.9999 : 1.0001), w.chart.lo};
    if (const auto& l = request_.levels) {
        // Cells, drive figures and threshold go on one scale, so that corrected levels can be
        // compared with the threshold as integers.
        std::vector<const Decimal*> lv;
        for (const auto& [key, cell] : l->cells)
            lv.push_back(&cell);
        if (l->measuredAt && l->driveAt) {
            lv.push_back(&*l->measuredAt);
            lv.push_back(&*l->driveAt);
        }
        if (request_.threshold) lv.push_back(&*request_.threshold);
        e->levelScale = CommonScale(lv.data(), int(lv.size()));
        // With only one of the two drive figures the step stays 0 and the table is used as it
        // stands.
        if (l->measuredAt && l->driveAt)
            e->driveStep = e->levelScale.Of(*l->driveAt) - e->levelScale.Of(*l->measuredAt);
        if (request_.threshold) e->threshold = e->levelScale.Of(*request_.threshold);
    }
    // Must be set before the wanted product is sought, since PlanAccess::C and Drawn read it.
    exact_ = e;

    // The wanted product.
    auto text = [](Product p) { return std::to_string(p.m) + "," + std::to_string(p.n); };
    // A product named in the request is taken even if it misses the window; the note then says so.
    // Returning here leaves the candidate list empty.
    if (request_.wanted) {
        wanted_.product = request_.wanted;
        wanted_.given = true;
        wanted_.note = "wanted product " + text(*request_.wanted) + " (--wanted)";
        // A wanted product that misses the filter window makes a plan of nothing but spurs.
        const Product p = *request_.wanted;
        if (!Clip(e->filter, p.m, PlanAccess::C(*this, p)))
            wanted_.note += std::string(", but its line does not enter ") +
                            (HasFilterWindow() ? "the filter window" : "the chart");
        return;
    }
    // The candidates are the four products with both harmonics 1 or -1, which have order 2 and so
    // need a limit of at least 2.
    if (w.maxOrder >= 2)
        for (int32_t m : {-1, 1})
            for (int32_t n : {-1, 1}) {
                const Product p{m, n};
                if (Clip(e->filter, m, PlanAccess::C(*this, p)) && PlanAccess::Drawn(*this, p))
                    wanted_.candidates.push_back(p);
            }
    const char* where = HasFilterWindow() ? "the filter window" : "the chart";
    // Only a single candidate is adopted. With none or several the product stays empty, which
    // leaves CleanBands without a result, and the note asks for a choice.
    if (wanted_.candidates.size() == 1) {
        wanted_.product = wanted_.candidates[0];
        wanted_.note =
            "wanted product " + text(*wanted_.product) + " (the order-2 product in " + where + ")";
    } else if (wanted_.candidates.empty()) {
        wanted_.note = std::string("no order-2 product enters ") + where +
                       ": name the wanted product with --wanted=M,N";
    } else {
        std::string list;
        for (const Product& p : wanted_.candidates)
            list += (list.empty() ? "" : " and ") + text(p);
        wanted_.note = "the order-2 products " + list +
                       (wanted_.candidates.size() == 2 ? " both enter " : " all enter ") + where +
                       ": choose the wanted product with --wanted=M,N";
    }
}

bool Plan::HasFilterWindow() const {
    return request_.window.inputFilter || request_.window.outputFilter;
}

// Without filters this is the chart's own rectangle. If filter and chart do not overlap, a from
// value exceeds its to value.
Span Plan::FilterWindow() const {
    const auto& e = *exact_;
    return {e.scale.ToDouble(e.filter.x0), e.scale.ToDouble(e.filter.x1),
            e.scale.ToDouble(e.filter.y0), e.scale.ToDouble(e.filter.y1)};
}

// Lists the products whether or not they enter the window or the order limit. One can appear under
// two names: with 0,1 wanted, 0,-1 is both image and L.O. leak.
std::vector<std::pair<Product, Name>> Plan::NamedProducts() const {
    std::vector<std::pair<Product, Name>> named;
    if (const auto& w = wanted_.product) {
        named.push_back({{-w->m, -w->n}, Name::Image});
        named.push_back({{2 * w->m, 2 * w->n}, Name::HalfIf});
    }
    for (const Product p : {Product{0, -1}, Product{0, 1}})
        named.push_back({p, Name::LoLeak});
    for (const Product p : {Product{-1, 0}, Product{1, 0}})
        named.push_back({p, Name::FeedThrough});
    return named;
}

std::optional<double> Plan::LevelOf(Product p) const {
    // The drive correction is added in integer units and the sum converted once, so the figure
    // shown agrees with the one compared with the threshold.
    const auto units = PlanAccess::LevelUnits(*this, p);
    if (!units) return std::nullopt;
    return exact_->levelScale.ToDouble(*units);
}

void Plan::ForEachRow(const RowVisitor& visit) const {
    // A start value that matches no real product, so the first segment is not skipped. Comparing
    // with just the last product relies on the segments of one line arriving in succession.
    Product last{std::numeric_limits<int32_t>::min(), 0};
    app::ForEachSpurSegment(exact_->widened, int16_t(exact_->maxOrder), true,
                            [&](const app::SpurSegment& s) {
                                const Product p{s.m, s.n};
                                if (p == last) return; // a further segment of the same line
                                last = p;
                                if (auto x = PlanAccess::Row(*this, p)) visit(x->row);
                            });
}

// Visits the same kind of rows as ForEachInWindow, but lowest order first. The candidate ranges
// are worked out once for each m, because every m comes up again at each higher order.
void Plan::ForEachRowInWindowByOrder(const RowVisitor& visit) const {
    const auto& e = *exact_;
    const int32_t k = e.maxOrder;
    if (k < 0) return;
    std::vector<app::NRange> ranges;
    ranges.reserve(std::size_t(2 * k + 1));
    for (int32_t m = -k; m <= k; ++m) {
        const app::NRange a = app::CandidateN(e.widened, m, k);
        const app::NRange b = app::CandidateN(e.window, m, k);
        ranges.push_back({std::max(a.first, b.first), std::min(a.last, b.last)});
    }
    for (int32_t order = 0; order <= k; ++order)
        for (int32_t m = -order; m <= order; ++m) {
            // Entry 0 belongs to m = -k, hence the offset.
            const app::NRange r = ranges[std::size_t(m + k)];
            // What the order leaves for |n|: order 3 with m = -1 leaves 2, so n is -2 and then 2.
            // When nothing is left, both signs are the same product and it is visited once.
            const int32_t rest = order - std::abs(m);
            const int32_t ns[2] = {-rest, rest};
            for (int i = 0; i < (rest == 0 ? 1 : 2); ++i) {
                const Product p{m, ns[i]};
                if (p.n < r.first || p.n > r.last) continue;
                if (!Clip(e.filter, m, PlanAccess::C(*this, p)) || !PlanAccess::Drawn(*this, p))
                    continue;
                if (auto x = PlanAccess::Row(*this, p); x && x->window) visit(x->row);
            }
        }
}

// Takes the input run of the wanted product through the filter window and removes the stretches
// where a counting product is inside as well. The result is empty without a wanted product or when
// its line misses the window.
std::vector<CleanBand> Plan::CleanBands() const {
    std::vector<CleanBand> bands;
    const auto& wp = wanted_.product;
    if (!wp) return bands;
    const auto& e = *exact_;
    const Int cw = PlanAccess::C(*this, *wp);
    const auto run = Clip(e.filter, wp->m, cw);
    if (!run) return bands;
    Exclusions ex(run->x0, run->x1);
    PlanAccess::ForEachInWindow(*this, [&](const PlanAccess::Exact& x) {
        if (x.row.counts) ex.Add(*x.window);
    });
    for (const auto& [a, b] : ex.Gaps()) {
        // The wanted output at a band edge, kept as a ratio: with m = 1 and c = 30, the inputs 40
        // to 45 give the outputs 10 to 15. A negative m reverses the two, hence the min and max
        // below.
        auto out = [&](const Ratio& x) { return Ratio{Int(wp->m) * x.num - cw * x.den, x.den}; };
        const double ya = e.scale.ToDouble(out(a)), yb = e.scale.ToDouble(out(b));
        bands.push_back(
            {{e.scale.ToDouble(a), e.scale.ToDouble(b), std::min(ya, yb), std::max(ya, yb)},
             e.scale.ToDouble(Difference(b, a))});
    }
    return bands;
}

PlanSummary Plan::Summary() const {
    PlanSummary s;
    // One pass over the whole chart. Row marks a product as counting only when it has a stretch in
    // the window, so offenders is at most inWindow.
    ForEachRow([&s](const ProductRow& r) {
        ++s.rows;
        if (r.inWindow) ++s.inWindow;
        if (r.counts) ++s.offenders;
    });
    return s;
}

// ---- the L.O. search

int64_t LoCount(const LoSweep& s) {
    // Counts both ends: from 100 to 110 in steps of 2.5 the units are 1000, 1100 and 25, which
    // gives 100 / 25 + 1 = 5. A step that does not divide the range stops short of the maximum,
    // and a step of zero or less, or a reversed range, gives 0.
    const Decimal* v[] = {&s.min, &s.max, &s.step};
    const Scale sc = CommonScale(v, 3);
    const Int lo = sc.Of(s.min), hi = sc.Of(s.max), step = sc.Of(s.step);
    if (step <= 0 || hi < lo) return 0;
    const Int n = (hi - lo) / step + 1;
    return n > Int(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                        : int64_t(n);
}

Decimal LoAt(const LoSweep& s, int64_t i) {
    const Decimal* v[] = {&s.min, &s.max, &s.step};
    const Scale sc = CommonScale(v, 3);
    // Multiplies from the minimum instead of adding steps up, so no error builds along the sweep.
    // In that example i = 2 gives 1050 units at exponent -1, reduced below to 105 with exponent 0.
    Int units = sc.Of(s.min) + Int(i) * sc.Of(s.step);
    Decimal d;
    d.exponent = sc.exponent;
    while (units != 0 && units % 10 == 0) {
        units /= 10;
        ++d.exponent;
    }
    d.digits = int64_t(units);
    return d;
}

std::vector<LoRank> SearchLo(const PlanRequest& base, const LoSweep& sweep,
                             const LoProgress& progress) {
    std::vector<LoRank> ranks;
    const int64_t count = LoCount(sweep);
    ranks.reserve(std::size_t(count));
    for (int64_t i = 0; i < count; ++i) {
        PlanRequest req = base;
        req.window.lo = LoAt(sweep, i);
        // The chart keeps its own copy of the L.O. as a 4-byte real, from which the candidate
        // lines are generated. It has to follow the exact value, or the lines and the exact rows
        // would belong to different L.O.s.
        req.window.chart.lo = float(req.window.lo.Value());
        // A fresh plan for each L.O. also seeks the wanted product anew when the request names
        // none.
        const Plan plan(std::move(req));
        ranks.push_back(PlanAccess::Rank(plan));
        if (progress) progress(i + 1, count);
    }
    auto key = [](const LoRank& r) {
        // Weaker is better; no offender at all is best, an unknown level worst.
        const double worst = !r.worstProduct ? -std::numeric_limits<double>::infinity()
                             : r.worstDbc    ? *r.worstDbc
                                             : std::numeric_limits<double>::infinity();
        // Compared from left to right: entries with a wanted product first, then fewer offenders,
        // then a weaker worst one, then the wider clean band, negated so that wider sorts first,
        // and at last the lower L.O.
        return std::tuple(!r.wanted, r.inWindow, worst, -r.widestClean, r.lo);
    };
    std::stable_sort(ranks.begin(), ranks.end(),
                     [&](const LoRank& a, const LoRank& b) { return key(a) < key(b); });
    return ranks;
}

} // namespace planner

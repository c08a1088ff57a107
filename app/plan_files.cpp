/*
 * Turns a frequency plan into chart files and an HTML report. WritePlanFiles first has
 * ChartInputOf flatten the plan, the request's texts and any L.O. ranking into plain chart data,
 * then lays that out once as a scene. The files are all made from this one scene, so they show the
 * same chart. Errors travel as strings, empty for success, and a failed file does not stop the
 * ones after it.
 */
#include "app/plan_files.h"

#include "plan_chart/cairo_writer.h"
#include "plan_chart/report.h"
#include "plan_chart/scene.h"
#include "plan_chart/svg_writer.h"
#include "platform/core/output_file.h"

#include <algorithm>
#include <utility>

namespace app {

namespace {

// Success is judged by close() alone, so it has to come before the message is chosen.
std::string Write(const std::string& path, std::string_view bytes) {
    platform::OutputFile out(path);
    out.write(bytes);
    return out.close() ? "" : "cannot write " + path + ": " + out.reason();
}

// The two boundaries may come in either order; 20 and 10 give the range 10 to 20.
plan_chart::Range Ascending(const planner::Boundaries& b) {
    const double lower = b.lower.Value(), upper = b.upper.Value();
    return {std::min(lower, upper), std::max(lower, upper)};
}

std::string Text(planner::Product p) {
    return std::to_string(p.m) + "," + std::to_string(p.n);
}

} // namespace

// The comparison is case-sensitive, so "plan.SVG" is refused. WritePlanFiles relies on this check:
// it treats a name that ends in neither .svg nor .pdf as a PNG.
std::string CheckChartName(const std::string& name) {
    for (const char* end : {".svg", ".pdf", ".png"})
        if (name.ends_with(end)) return "";
    return "--chart=" + name + ": the name must end in .svg, .pdf or .png";
}

plan_chart::ChartInput ChartInputOf(const planner::Plan& plan, const PlanFilesRequest& request,
                                    const std::vector<planner::LoRank>& ranking) {
    const planner::PlanRequest& r = plan.Request();
    const planner::PlanWindow& w = r.window;
    plan_chart::ChartInput in;
    in.input = {std::min(w.minInput.Value(), w.maxInput.Value()),
                std::max(w.minInput.Value(), w.maxInput.Value())};
    in.output = {std::min(w.minOutput.Value(), w.maxOutput.Value()),
                 std::max(w.minOutput.Value(), w.maxOutput.Value())};
    in.lo = w.lo.Value();
    in.maxOrder = w.maxOrder;
    if (w.inputFilter) in.inputFilter = Ascending(*w.inputFilter);
    if (w.outputFilter) in.outputFilter = Ascending(*w.outputFilter);
    in.levels = r.levels.has_value();
    if (r.threshold) in.threshold = r.threshold->Value();
    plan.ForEachRow([&](const planner::ProductRow& row) {
        plan_chart::Product p;
        p.m = row.p.m;
        p.n = row.p.n;
        p.kind = planner::KindText(row.kind);
        p.name = planner::NameText(row.name);
        p.level = row.levelDbc;
        p.line = {row.start.input, row.start.output, row.end.input, row.end.output};
        // A row without a part inside the window keeps its full line but gets no span.
        if (row.inWindow)
            p.span = plan_chart::Span{{row.inWindow->inputFrom, row.inWindow->inputTo},
                                      {row.inWindow->outputFrom, row.inWindow->outputTo}};
        in.products.push_back(std::move(p));
    });
    // Needs the products filled in above: a named product that matches none of them in both m and
    // n, signs included, is listed as text, its name followed by "m,n".
    for (const auto& [product, name] : plan.NamedProducts())
        if (std::none_of(in.products.begin(), in.products.end(), [&](const plan_chart::Product& p) {
                return p.m == product.m && p.n == product.n;
            }))
            in.offChart.push_back(std::string(planner::NameText(name)) + " " + Text(product));
    std::vector<planner::CleanBand> bands = plan.CleanBands();
    // Widest band first; the stable sort keeps bands of equal width in the plan's order.
    std::stable_sort(bands.begin(), bands.end(),
                     [](const auto& a, const auto& b) { return a.width > b.width; });
    for (const planner::CleanBand& b : bands)
        in.clean.push_back({{b.span.inputFrom, b.span.inputTo}, b.width});
    for (const planner::LoRank& rank : ranking)
        in.ranking.push_back({rank.lo, rank.wanted.has_value(), long(rank.inWindow), rank.worstDbc,
                              rank.worstProduct ? Text(*rank.worstProduct) : "", rank.widestClean});
    in.unit = request.unit;
    in.title = request.title;
    return in;
}

std::string WritePlanFiles(const PlanFilesRequest& request, const planner::Plan& plan,
                           const std::vector<planner::LoRank>& ranking) {
    if (!request.wanted()) return "";
    const plan_chart::ChartInput in = ChartInputOf(plan, request, ranking);
    const plan_chart::Scene scene = plan_chart::LayOut(in);
    std::string firstError;
    // Keeps the first error only, so a later failure does not replace the message returned.
    auto note = [&](std::string e) {
        if (firstError.empty()) firstError = std::move(e);
    };
    for (const std::string& file : request.charts) {
        std::string bytes, error;
        if (file.ends_with(".svg")) {
            bytes = plan_chart::SceneSvg(scene, in);
        } else if (file.ends_with(".pdf")) {
            bytes = plan_chart::ScenePdf(scene, error);
        } else {
            bytes = plan_chart::ScenePng(scene, 1, error);
        }
        // A chart that could not be drawn is skipped before Write, so no file is opened for its
        // incomplete bytes.
        if (!error.empty()) {
            note("cannot draw " + file + ": " + error);
            continue;
        }
        if (std::string e = Write(file, bytes); !e.empty()) note(e);
    }
    if (!request.report.empty())
        if (std::string e = Write(request.report, plan_chart::ReportHtml(scene, in)); !e.empty())
            note(e);
    return firstError;
}

} // namespace app

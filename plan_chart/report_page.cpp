// The report page's style sheet and script, kept here as text so that the page carries them.
#include "plan_chart/report.h"

namespace plan_chart {

// A const at namespace scope is private to its file by default; the extern declarations in
// report.h, included above, give this pointer and kReportScript external linkage, so the include
// has to stay. The text is a raw literal with the delimiter css: quotes and backslashes reach the
// page as written, and a C++ comment put inside would become part of the style sheet. A closing
// parenthesis followed by css and a double quote would end the literal early.
const char* const kReportStyle = R"css(
body { font-family: "DejaVu Sans", Verdana, sans-serif; color: #222; margin: 1em 2em; }
header h1 { font-size: 1.4em; margin: 0 0 .2em; }
header p { margin: 0 0 .8em; color: #444; }
.controls { display: flex; gap: 2em; align-items: center; flex-wrap: wrap; margin: .4em 0; }
.controls input[type=range] { vertical-align: middle; width: 12em; }
#chart { position: relative; display: inline-block; outline: none; touch-action: none;
         border: 1px solid transparent; cursor: crosshair; }
#chart:focus-visible { border-color: #4477aa; }
#chart > svg.plan-chart { display: block; max-width: 100%; height: auto; user-select: none; }
#chart.panning { cursor: grabbing; }
#over { position: absolute; left: 0; top: 0; width: 100%; height: 100%; pointer-events: none;
        visibility: hidden; will-change: transform; }
#chart svg.has-selection line.product:not(.selected) { stroke-opacity: .25; }
#chart svg line.product.selected { stroke-width: 5px; stroke-opacity: 1; }
#chart svg .gone, #chart svg .weak { display: none; }
#tip { position: absolute; pointer-events: none; will-change: transform; background: #fffffff0; border: 1px solid #888;
       border-radius: 4px; padding: .3em .6em; font-size: 13px; line-height: 1.4;
       box-shadow: 0 1px 4px #0003; white-space: nowrap; }
#tables { content-visibility: auto; contain-intrinsic-size: auto 2000px; }
.hint { color: #555; font-size: .9em; max-width: 60em; }
table { border-collapse: collapse; margin: 1em 0; font-size: 14px; }
caption { text-align: left; font-weight: bold; padding: .3em 0; white-space: nowrap; }
th, td { padding: .15em .7em; border-bottom: 1px solid #ddd; text-align: right; }
th { background: #f3f3f3; }
td.mn { font-weight: bold; }
td.out { color: #888; text-align: left; }
tbody tr { cursor: pointer; }
tbody tr:hover { background: #eef4fb; }
tbody tr:focus { outline: 2px solid #4477aa; outline-offset: -2px; }
tbody tr.selected { background: #d6e6f7; }
tbody tr.in td.mn::after { content: " *"; color: #4477aa; }
#pager { display: flex; gap: 1em; align-items: center; }
#view-note { display: none; }
@media print {
  body { margin: 0; }
  .controls, .hint, #tip, #over, #pager { display: none !important; }
  #view-note { display: block; margin: 0 0 .5em; }
  #chart { display: block; border: none; }
  #chart > svg.plan-chart { width: 100%; height: auto; }
  #tables { break-before: page; content-visibility: visible; }
  table { font-size: 9pt; }
  tr { break-inside: avoid; }
}
)css";

// The script looks up its elements as soon as it runs, so it has to come after them in the page.
// It needs #plan-data (JSON), #chart holding an svg, #tip, #products with data-page, #order,
// #order-value and #reset, and inside the svg the groups #zoom, #grid and #axes. The pager, the
// threshold slider and #view-note may be absent, and the code tests for each; a threshold slider
// needs #threshold-value beside it. data-ready is set on the root element last, once the first
// filtering has been done.
const char* const kReportScript = R"js(
(() => {
"use strict";
const data = JSON.parse(document.getElementById("plan-data").textContent);
const NS = "http://www.w3.org/2000/svg";
const chart = document.getElementById("chart");
const svg = chart.querySelector("svg");
const tip = document.getElementById("tip");
const [L, T, R, B] = data.plot;
const home = { x0: data.x[0], x1: data.x[1], y0: data.y[0], y1: data.y[1] };
let view = { ...home };
const products = data.products; // [m, n, order, kind, name, level, x0, y0, x1, y1, span]
const count = products.length;
const lineOf = new Array(count), rowOf = new Array(count);
svg.querySelectorAll("line.product").forEach(el => { lineOf[+el.dataset.p] = el; });
const rows = [...document.querySelectorAll("#products tbody tr")];
rows.forEach(tr => { rowOf[+tr.dataset.p] = tr; });
// The table shows a page of rows at a time (thousands of rows laid out at every change of the
// slider would take seconds); the rows of the lines hidden by the sliders are left out.
const pageRows = +document.getElementById("products").dataset.page;
let page = 0;
const pager = document.getElementById("pager");
function listed() { return rows.filter(tr => shown[+tr.dataset.p]); }
function showPage(n) {
  const list = listed();
  const pages = Math.max(1, Math.ceil(list.length / pageRows));
  page = Math.max(0, Math.min(n, pages - 1));
  const on = new Set(list.slice(page * pageRows, (page + 1) * pageRows));
  for (const tr of rows) {
    const hide = !on.has(tr);
    if (tr.hidden !== hide) tr.hidden = hide;
  }
  if (pager) {
    const first = list.length ? page * pageRows + 1 : 0, last = Math.min(list.length, (page + 1) * pageRows);
    pager.querySelector("output").textContent = `rows ${first}–${last} of ${list.length}`;
    pager.querySelector(".prev").disabled = page === 0;
    pager.querySelector(".next").disabled = page >= pages - 1;
  }
}
if (pager) {
  pager.querySelector(".prev").addEventListener("click", () => showPage(page - 1));
  pager.querySelector(".next").addEventListener("click", () => showPage(page + 1));
}
// Turns to the page that holds a product's row.
function pageOf(i) {
  const at = listed().indexOf(rowOf[i]);
  if (at >= 0 && Math.floor(at / pageRows) !== page) showPage(Math.floor(at / pageRows));
}
const shown = new Uint8Array(count).fill(1);
const zoomGroup = svg.getElementById("zoom");
const labels = [...svg.querySelectorAll("#labels text")].map(el => ({
  el, x: +el.getAttribute("x"), y: +el.getAttribute("y"), p: +el.dataset.p }));
const cleanBars = [...svg.querySelectorAll("#clean rect")];
const labelsOf = new Map(); // a product's labels: its "M,N" and its name
for (const l of labels) {
  if (!labelsOf.has(l.p)) labelsOf.set(l.p, []);
  labelsOf.get(l.p).push(l.el);
}

// Data to pixels in the present view.
const px = x => L + (x - view.x0) / (view.x1 - view.x0) * (R - L);
const py = y => B - (y - view.y0) / (view.y1 - view.y0) * (B - T);
const dataX = X => view.x0 + (X - L) / (R - L) * (view.x1 - view.x0);
const dataY = Y => view.y0 + (B - Y) / (B - T) * (view.y1 - view.y0);

// The shortest text that reads back as v, as the tables write it.
function number(v) {
  return v === null || v === undefined ? "" : String(v);
}
function ticStep(low, high, target) {
  const raw = (high - low) / target;
  if (!(raw > 0) || !isFinite(raw)) return 1;
  const p = Math.pow(10, Math.floor(Math.log10(raw)));
  for (const f of [1, 2, 2.5, 5, 10]) if (f * p >= raw * 0.999) return f * p;
  return 10 * p;
}
function ticText(v, step) {
  let d = 0;
  while (d < 12) {
    const s = step * Math.pow(10, d);
    if (Math.abs(s - Math.round(s)) < 1e-6 * s) break;
    ++d;
  }
  return (Math.abs(v) < step * 1e-6 ? 0 : v).toFixed(d);
}

function el(name, attrs, text) {
  const e = document.createElementNS(NS, name);
  for (const k in attrs) e.setAttribute(k, attrs[k]);
  if (text !== undefined) e.textContent = text;
  return e;
}

// The grid, tic marks and numbers of the present view.
function reTick() {
  const grid = svg.getElementById("grid"), axes = svg.getElementById("axes");
  grid.replaceChildren();
  axes.replaceChildren();
  for (const vertical of [false, true]) {
    const low = vertical ? view.y0 : view.x0, high = vertical ? view.y1 : view.x1;
    const step = ticStep(low, high, vertical ? 8 : 10);
    for (let v = Math.ceil(low / step - 1e-9) * step; v <= high + step * 1e-9; v += step) {
      const at = vertical ? py(v) : px(v);
      const cls = vertical ? " v" : "";
      if (vertical) {
        grid.append(el("line", { class: "grid v", x1: L, y1: at, x2: R, y2: at, stroke: "#dddddd" }));
        axes.append(el("line", { class: "tick v", x1: L - 5, y1: at, x2: L, y2: at, stroke: "#222222" }));
        axes.append(el("text", { class: "ticklabel v", x: L - 8, y: at + 4, "font-size": 12,
                                 "text-anchor": "end", fill: "#222222" }, ticText(v, step)));
      } else {
        grid.append(el("line", { class: "grid" + cls, x1: at, y1: T, x2: at, y2: B, stroke: "#dddddd" }));
        axes.append(el("line", { class: "tick", x1: at, y1: B, x2: at, y2: B + 5, stroke: "#222222" }));
        axes.append(el("text", { class: "ticklabel", x: at, y: B + 19, "font-size": 12,
                                 "text-anchor": "middle", fill: "#222222" }, ticText(v, step)));
      }
    }
  }
}

let pending = false;
function redraw() {
  if (pending) return;
  pending = true;
  requestAnimationFrame(() => {
    pending = false;
    // The lines were drawn for the whole chart; the view is an affine map of it.
    const a = (home.x1 - home.x0) / (view.x1 - view.x0);
    const d = (home.y1 - home.y0) / (view.y1 - view.y0);
    const e = L - a * L + (home.x0 - view.x0) / (view.x1 - view.x0) * (R - L);
    const f = B - d * B - (home.y0 - view.y0) / (view.y1 - view.y0) * (B - T);
    zoomGroup.setAttribute("transform", `matrix(${a} 0 0 ${d} ${e} ${f})`);
    for (const l of labels) {
      const x = a * l.x + e, y = d * l.y + f;
      l.el.setAttribute("x", x);
      l.el.setAttribute("y", y);
      const inside = x >= L && x <= R - 10 && y >= T + 10 && y <= B;
      l.el.classList.toggle("gone", !inside);
    }
    for (let i = 0; i < cleanBars.length; ++i) {
      const [lo, hi] = data.clean[i];
      const x0 = Math.max(L, px(lo)), x1 = Math.min(R, px(hi));
      cleanBars[i].setAttribute("x", x0);
      cleanBars[i].setAttribute("width", Math.max(0, x1 - x0));
    }
    reTick();
  });
}

function setView(v) {
  const minSpan = 1e-9 * Math.max(1, Math.abs(home.x1 - home.x0));
  if (v.x1 - v.x0 < minSpan || v.y1 - v.y0 < minSpan) return;
  view = v;
  hideTip();
  redraw();
}
function zoomAt(X, Y, factor) {
  const x = dataX(X), y = dataY(Y);
  setView({ x0: x - (x - view.x0) / factor, x1: x + (view.x1 - x) / factor,
            y0: y - (y - view.y0) / factor, y1: y + (view.y1 - y) / factor });
}
function panBy(dX, dY) {
  const sx = (view.x1 - view.x0) / (R - L), sy = (view.y1 - view.y0) / (B - T);
  setView({ x0: view.x0 - dX * sx, x1: view.x1 - dX * sx,
            y0: view.y0 + dY * sy, y1: view.y1 + dY * sy });
}

// Which lines are shown: up to the highest order, and at or above the threshold (a level not
// known counts as above).
const orderInput = document.getElementById("order");
const thresholdInput = document.getElementById("threshold");
const orderRule = document.createElement("style");
document.head.append(orderRule);
let hiddenFrom = Infinity;
// At the first call (the page opening) the view and the tooltip are as the page drew them.
function applyFilters(opening) {
  const maxOrder = +orderInput.value;
  const threshold = thresholdInput ? +thresholdInput.value : -Infinity;
  document.getElementById("order-value").textContent = maxOrder;
  if (thresholdInput) document.getElementById("threshold-value").textContent = threshold;
  // The orders above the slider are hidden by one rule (lines, labels and rows carry oK).
  if (maxOrder + 1 !== hiddenFrom) {
    hiddenFrom = maxOrder + 1;
    const top = +orderInput.max, sel = [];
    for (let k = hiddenFrom; k <= top; ++k) sel.push(`#chart .o${k}`);
    orderRule.textContent = sel.length ? `${sel.join(",")} { display: none; }` : "";
  }
  for (let i = 0; i < count; ++i) {
    const p = products[i];
    const level = p[5] === null || p[5] >= threshold;
    const on = p[2] <= maxOrder && level ? 1 : 0;
    if (on === shown[i]) continue;
    shown[i] = on;
    if (!thresholdInput) continue;
    // A line below the threshold goes with its labels.
    if (lineOf[i]) lineOf[i].classList.toggle("weak", !level);
    for (const l of labelsOf.get(i) || []) l.classList.toggle("weak", !level);
  }
  // On paper the sliders are not shown: a line says what they leave out.
  const note = document.getElementById("view-note");
  if (note) {
    const on = shown.reduce((a, b) => a + b, 0);
    note.textContent = on === count ? `All ${count} product lines shown.` :
      `Shown: ${on} of the ${count} product lines, orders up to ${maxOrder}` +
      (thresholdInput ? `, levels from ${threshold} dBc (and those of unknown level)` : "") + ".";
  }
  showPage(page);
  if (opening) return;
  if (selected >= 0 && !shown[selected]) select(-1);
  hideTip();
  redraw();
}
orderInput.addEventListener("input", () => applyFilters(false));
if (thresholdInput) thresholdInput.addEventListener("input", () => applyFilters(false));

// The line nearest to a point of the chart (pixels), within reach.
function nearest(X, Y, reach) {
  let best = -1, bestD = reach * reach;
  for (let i = 0; i < count; ++i) {
    if (!shown[i]) continue;
    const p = products[i];
    const x0 = px(p[6]), y0 = py(p[7]), x1 = px(p[8]), y1 = py(p[9]);
    const dx = x1 - x0, dy = y1 - y0, len = dx * dx + dy * dy;
    let t = len > 0 ? ((X - x0) * dx + (Y - y0) * dy) / len : 0;
    t = Math.max(0, Math.min(1, t));
    const ex = x0 + t * dx - X, ey = y0 + t * dy - Y, dd = ex * ex + ey * ey;
    if (dd < bestD) { bestD = dd; best = i; }
  }
  return best;
}

const unit = data.unit ? " " + data.unit : "";
function describe(i) {
  const [m, n, order, kind, name, level, , , , , span] = products[i];
  let h = `<strong>${m},${n}</strong>${name ? " " + name : ""}<br>order ${order} · ${kind}`;
  if (data.levels) h += level === null ? "<br>level not known" : `<br>level ${number(level)} dBc`;
  if (span)
    h += `<br>in the filter window: input ${number(span[0])} – ${number(span[1])}${unit},` +
         ` output ${number(span[2])} – ${number(span[3])}${unit}`;
  else h += "<br>not in the filter window";
  return h;
}

// The hovered line is drawn again on a layer of its own over the chart, so that hovering
// never repaints the chart's lines.
const over = document.createElementNS(NS, "svg");
over.setAttribute("id", "over");
over.setAttribute("viewBox", svg.getAttribute("viewBox"));
over.setAttribute("aria-hidden", "true");
const mark = el("line", { "stroke-width": 8, "stroke-linecap": "round", "stroke-opacity": 0.3,
                          stroke: "#000000" });
over.append(mark);
chart.insertBefore(over, tip);
let hovered = -1;
function showTip(i, X, Y) {
  hovered = i;
  if (i >= 0) {
    const p = products[i];
    mark.setAttribute("x1", px(p[6]));
    mark.setAttribute("y1", py(p[7]));
    mark.setAttribute("x2", px(p[8]));
    mark.setAttribute("y2", py(p[9]));
    mark.dataset.p = i;
  }
  over.style.visibility = i >= 0 ? "visible" : "hidden";
  if (i < 0) { tip.hidden = true; return; }
  tip.innerHTML = describe(i);
  tip.hidden = false;
  // Chart pixels to the box's pixels.
  const k = svg.getBoundingClientRect().width / data_width();
  const left = X * k + 14, top = Y * k + 14;
  const w = tip.offsetWidth, boxW = chart.clientWidth;
  tip.style.left = (left + w > boxW ? Math.max(0, X * k - w - 14) : left) + "px";
  tip.style.top = top + "px";
}
function hideTip() { showTip(-1, 0, 0); }
function data_width() { return svg.viewBox.baseVal.width; }

// A pointer's place in chart pixels.
function chartPoint(ev) {
  const r = svg.getBoundingClientRect();
  const k = data_width() / r.width;
  return [(ev.clientX - r.left) * k, (ev.clientY - r.top) * k];
}
const inPlot = (X, Y) => X >= L && X <= R && Y >= T && Y <= B;

let selected = -1;
function select(i, scroll) {
  if (selected >= 0) {
    if (lineOf[selected]) lineOf[selected].classList.remove("selected");
    if (rowOf[selected]) rowOf[selected].classList.remove("selected");
  }
  selected = i;
  svg.classList.toggle("has-selection", i >= 0);
  if (i < 0) return;
  if (lineOf[i]) {
    lineOf[i].classList.add("selected");
    lineOf[i].parentNode.append(lineOf[i]); // on top
  }
  if (rowOf[i]) {
    pageOf(i);
    rowOf[i].classList.add("selected");
    if (scroll) rowOf[i].scrollIntoView({ block: "nearest" });
  }
}

// Pointers: hover shows, a tap or click selects, a drag pans, two fingers pinch.
const pointers = new Map();
let dragFrom = null, moved = false, pinch = null;
chart.addEventListener("pointerdown", ev => {
  if (!svg.contains(ev.target)) return;
  pointers.set(ev.pointerId, chartPoint(ev));
  chart.setPointerCapture(ev.pointerId);
  if (pointers.size === 1) { dragFrom = chartPoint(ev); moved = false; }
  if (pointers.size === 2) {
    const [a, b] = [...pointers.values()];
    pinch = { d: Math.hypot(a[0] - b[0], a[1] - b[1]), c: [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2] };
  }
});
chart.addEventListener("pointermove", ev => {
  const [X, Y] = chartPoint(ev);
  if (pointers.has(ev.pointerId)) {
    pointers.set(ev.pointerId, [X, Y]);
    if (pointers.size === 2 && pinch) {
      const [a, b] = [...pointers.values()];
      const d = Math.hypot(a[0] - b[0], a[1] - b[1]);
      if (d > 0 && pinch.d > 0) zoomAt(pinch.c[0], pinch.c[1], d / pinch.d);
      pinch.d = d;
      moved = true;
      return;
    }
    if (dragFrom && (moved || Math.hypot(X - dragFrom[0], Y - dragFrom[1]) > 4)) {
      moved = true;
      chart.classList.add("panning");
      panBy(X - dragFrom[0], Y - dragFrom[1]);
      dragFrom = [X, Y];
      return;
    }
  }
  if (!inPlot(X, Y)) { hideTip(); return; }
  const i = nearest(X, Y, ev.pointerType === "touch" ? 16 : 7);
  showTip(i, X, Y);
});
function pointerEnd(ev) {
  if (!pointers.has(ev.pointerId)) return;
  const [X, Y] = chartPoint(ev);
  pointers.delete(ev.pointerId);
  if (pointers.size < 2) pinch = null;
  if (pointers.size === 0) {
    chart.classList.remove("panning");
    if (!moved && ev.type === "pointerup" && inPlot(X, Y)) {
      const i = nearest(X, Y, ev.pointerType === "touch" ? 16 : 7);
      select(i, true);
      showTip(i, X, Y);
    }
    dragFrom = null;
  }
}
chart.addEventListener("pointerup", pointerEnd);
chart.addEventListener("pointercancel", pointerEnd);
// A finger lifted leaves the chart too: what a tap showed stays until the next tap.
chart.addEventListener("pointerleave", ev => {
  if (!pointers.size && ev.pointerType !== "touch") hideTip();
});
chart.addEventListener("wheel", ev => {
  const [X, Y] = chartPoint(ev);
  if (!inPlot(X, Y)) return;
  ev.preventDefault();
  zoomAt(X, Y, Math.pow(1.2, -ev.deltaY / 100));
}, { passive: false });

// Keys on the chart: arrows pan, + and - zoom, 0 the whole chart, Escape clears the selection.
chart.addEventListener("keydown", ev => {
  const c = [(L + R) / 2, (T + B) / 2], step = 0.1 * (R - L);
  const keys = {
    ArrowLeft: () => panBy(step, 0), ArrowRight: () => panBy(-step, 0),
    ArrowUp: () => panBy(0, step), ArrowDown: () => panBy(0, -step),
    "+": () => zoomAt(c[0], c[1], 1.25), "=": () => zoomAt(c[0], c[1], 1.25),
    "-": () => zoomAt(c[0], c[1], 0.8), "0": () => setView({ ...home }),
    Escape: () => { select(-1); hideTip(); },
  };
  if (keys[ev.key]) { keys[ev.key](); ev.preventDefault(); }
});
document.getElementById("reset").addEventListener("click", () => setView({ ...home }));

// A table row selects its line and tells what it is beside the line's middle.
function pickRow(tr) {
  const i = +tr.dataset.p;
  select(i, false);
  const p = products[i];
  const X = (px(p[6]) + px(p[8])) / 2, Y = (py(p[7]) + py(p[9])) / 2;
  if (inPlot(X, Y)) showTip(i, X, Y); else hideTip();
}
const tbody = document.querySelector("#products tbody");
tbody.addEventListener("click", ev => {
  const tr = ev.target.closest("tr[data-p]");
  if (tr) pickRow(tr);
});
tbody.addEventListener("keydown", ev => {
  const tr = ev.target.closest("tr[data-p]");
  if (!tr) return;
  if (ev.key === "Enter" || ev.key === " ") { pickRow(tr); ev.preventDefault(); }
  if (ev.key === "ArrowDown" || ev.key === "ArrowUp") {
    let next = ev.key === "ArrowDown" ? tr.nextElementSibling : tr.previousElementSibling;
    while (next && next.hidden)
      next = ev.key === "ArrowDown" ? next.nextElementSibling : next.previousElementSibling;
    if (next) { next.focus(); ev.preventDefault(); }
  }
});
// The page opens with the sliders as they stand: the threshold of the run hides the weaker lines.
applyFilters(true);
document.documentElement.dataset.ready = "1";
})();
)js";

} // namespace plan_chart

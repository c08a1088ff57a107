// The plan report as a user meets it: the typical chart's report opened from a file in headless
// chromium, hovered, clicked, filtered, zoomed and looked at, and compared with the PNG chart of
// the same run. Usage: node report_test.js PATH/TO/spurpen
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch, decodePng, compare } = require("./harness");

const program = path.resolve(process.argv[2]);
const failures = [];
function check(ok, what, detail) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${!ok && detail !== undefined ? ": " + detail : ""}`);
  if (!ok) failures.push(what);
}

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "spur-report-"));
  const typical = ["--rf=2:18", "--lo=20", "--if=0.5:6", "--order=5", "--rf-filter=4.5:15.5",
                   "--if-filter=1.25:5.25", "--unit=MHz"];
  // The whole program, as in the README: all four files of one run.
  execFileSync(program, [...typical, "--quiet", "--chart=c.svg", "--chart=c.pdf", "--chart=c.png",
                         "--report=r.html"], { cwd: dir, stdio: ["ignore", "ignore", "pipe"] });
  for (const f of ["c.svg", "c.pdf", "c.png", "r.html"])
    check(fs.existsSync(path.join(dir, f)) && fs.statSync(path.join(dir, f)).size > 0, `the run wrote ${f}`);

  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 900, deviceScaleFactor: 1 });
    const requests = [];
    await page.setRequestInterception(true);
    page.on("request", r => {
      requests.push(r.url());
      if (r.url().startsWith("file:") || r.url().startsWith("data:")) r.continue(); else r.abort();
    });
    const url = "file://" + path.join(dir, "r.html");
    await page.goto(url, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
    const products = await page.evaluate(() =>
      JSON.parse(document.getElementById("plan-data").textContent).products);

    // A line's middle in page pixels.
    const middle = i => page.evaluate(i => {
      const el = document.querySelector(`#chart line.product[data-p="${i}"]`);
      document.getElementById("chart").scrollIntoView({ block: "nearest" });
      const m = el.getScreenCTM(), s = el.ownerSVGElement.createSVGPoint();
      s.x = (+el.getAttribute("x1") + +el.getAttribute("x2")) / 2;
      s.y = (+el.getAttribute("y1") + +el.getAttribute("y2")) / 2;
      const p = s.matrixTransform(m);
      return [p.x, p.y];
    }, i);
    const tipText = () => page.$eval("#tip", t => (t.hidden ? "" : t.textContent));

    // Hover the wanted line: its M,N, kind and span in the window.
    let wanted = products.findIndex(p => p[4] === "wanted");
    if (wanted < 0) wanted = products.findIndex(p => p[0] === -1 && p[1] === -1);
    check(wanted >= 0, "the wanted product -1,-1 is on the chart");
    const [wx, wy] = await middle(wanted);
    await page.mouse.move(wx, wy);
    let tip = await tipText();
    check(tip.includes("-1,-1") && tip.includes("wanted") && tip.includes("difference"),
          "hovering the wanted line names -1,-1, wanted, and its kind", tip);
    check(/input 14\.75 – 15\.5 MHz/.test(tip) && /output 4\.5 – 5\.25 MHz/.test(tip),
          "the tooltip gives the wanted line's span in the window", tip);
    check(await page.$eval("#over", o => getComputedStyle(o).visibility === "visible" &&
                                          o.querySelector("line").dataset.p) === String(wanted),
          "the hovered line is marked");
    await page.mouse.move(5, 5);
    check((await tipText()) === "", "the tooltip goes when the pointer leaves the chart");

    // A table row highlights its line; a click on a line highlights its row.
    const other = products.findIndex(p => p[0] === 3 && p[1] === 1);
    await page.click(`#products tr[data-p="${other}"]`);
    const selected = await page.evaluate(() =>
      [...document.querySelectorAll("#chart line.product.selected")].map(e => +e.dataset.p));
    check(selected.length === 1 && selected[0] === other, "clicking the row of 3,1 highlights its line", selected);
    check(await page.$eval("#chart svg", s => s.classList.contains("has-selection")), "the other lines are dimmed");
    const [ox, oy] = await middle(wanted);
    await page.mouse.click(ox, oy);
    check(await page.$eval(`#products tr[data-p="${wanted}"]`, r => r.classList.contains("selected")),
          "clicking the wanted line highlights its row");
    // Keyboard: a row reached with the keyboard selects with Enter.
    await page.focus(`#products tr[data-p="${other}"]`);
    await page.keyboard.press("Enter");
    check(await page.$eval(`#chart line.product[data-p="${other}"]`, e => e.classList.contains("selected")),
          "Enter on a focused row highlights its line");
    await page.focus("#chart");
    await page.keyboard.press("Escape");

    // The order slider hides the lines above it.
    const visible = () => page.evaluate(() =>
      [...document.querySelectorAll("#chart line.product")]
        .filter(e => getComputedStyle(e).display !== "none").length);
    check(await visible() === products.length, "every line is shown at first");
    await page.focus("#order");
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight"); // order 2
    const upTo2 = products.filter(p => p[2] <= 2).length;
    check(await visible() === upTo2, `the order slider at 2 leaves the ${upTo2} lines of order 2 or less`, await visible());
    check(await page.$eval("#order-value", o => o.textContent) === "2", "the slider shows its value");
    const rowsShown = await page.evaluate(() =>
      [...document.querySelectorAll("#products tbody tr")].filter(r => getComputedStyle(r).display !== "none").length);
    check(rowsShown === upTo2, "the table follows the slider", rowsShown);
    await page.keyboard.press("End");
    check(await visible() === products.length, "the slider at its end shows every line again");

    // Zoom: the wheel over the chart re-ticks the axes.
    const ticks = () => page.$$eval("#axes text.ticklabel:not(.v)", t => t.map(e => e.textContent));
    const before = await ticks();
    const box = await page.$eval("#chart svg", s => { s.scrollIntoView({ block: "nearest" }); const r = s.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
    await page.mouse.move(box[0] + box[2] * 0.45, box[1] + box[3] * 0.5);
    for (let i = 0; i < 4; ++i) await page.mouse.wheel({ deltaY: -200 });
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const after = await ticks();
    check(JSON.stringify(before) !== JSON.stringify(after) && +after[0] > +before[0] && +after.at(-1) < +before.at(-1),
          "zooming in re-ticks the input axis", `${before} -> ${after}`);
    // Dragging pans.
    await page.mouse.down();
    await page.mouse.move(box[0] + box[2] * 0.65, box[1] + box[3] * 0.5, { steps: 5 });
    await page.mouse.up();
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const panned = await ticks();
    check(+panned[0] < +after[0], "dragging to the right pans to lower input frequencies", `${after} -> ${panned}`);
    await page.focus("#chart");
    await page.keyboard.press("0");
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    check(JSON.stringify(await ticks()) === JSON.stringify(before), "0 shows the whole chart again");

    // Touch: a tap tells what the line is and finds its row; two fingers apart zoom in.
    const touch = await browser.newPage();
    await touch.setViewport({ width: 1200, height: 900, deviceScaleFactor: 1, hasTouch: true });
    touch.on("request", r => requests.push(r.url()));
    await touch.goto(url, { waitUntil: "load" });
    await touch.waitForFunction(() => document.documentElement.dataset.ready === "1");
    const [tx, ty] = await touch.evaluate(i => {
      const el = document.querySelector(`#chart line.product[data-p="${i}"]`);
      const s = el.ownerSVGElement.createSVGPoint();
      s.x = (+el.getAttribute("x1") + +el.getAttribute("x2")) / 2;
      s.y = (+el.getAttribute("y1") + +el.getAttribute("y2")) / 2;
      const p = s.matrixTransform(el.getScreenCTM());
      return [p.x, p.y];
    }, wanted);
    await touch.touchscreen.tap(tx + 8, ty); // a finger is not exact
    const tapped = await touch.$eval("#tip", t => (t.hidden ? "" : t.textContent));
    check(tapped.includes("-1,-1") && await touch.$eval(`#products tr[data-p="${wanted}"]`, r => r.classList.contains("selected")),
          "a tap near the wanted line tells what it is and selects its row", tapped);
    const touchTicks = () => touch.$$eval("#axes text.ticklabel:not(.v)", t => t.map(e => e.textContent).join(" "));
    const unpinched = await touchTicks();
    const cdp = await touch.createCDPSession();
    const fingers = d => [{ x: 500 - d, y: 400, id: 1 }, { x: 500 + d, y: 400, id: 2 }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: fingers(40) });
    for (let d = 50; d <= 120; d += 10) await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: fingers(d) });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    await touch.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const pinched = await touchTicks();
    check(pinched !== unpinched && pinched.split(" ").length >= 4, "a pinch zooms and re-ticks the axis", `${unpinched} -> ${pinched}`);
    await touch.close();

    // The labels as drawn: none overlaps another, none leaves the frame.
    const boxes = await page.evaluate(() => {
      const frame = document.querySelector("#chart rect.frame").getBoundingClientRect();
      return { frame: [frame.left, frame.top, frame.right, frame.bottom],
               labels: [...document.querySelectorAll("#labels text")].map(t => {
                 const r = t.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom, t.textContent]; }) };
    });
    const overlaps = [];
    const e = 0.5; // the boxes of neighbouring glyph rows may touch
    boxes.labels.forEach((a, i) => boxes.labels.slice(i + 1).forEach(b => {
      if (a[0] < b[2] - e && b[0] < a[2] - e && a[1] < b[3] - e && b[1] < a[3] - e) overlaps.push(`${a[4]}/${b[4]}`);
    }));
    const outside = boxes.labels.filter(a => a[0] < boxes.frame[0] || a[2] > boxes.frame[2] ||
                                             a[1] < boxes.frame[1] || a[3] > boxes.frame[3]).map(a => a[4]);
    check(boxes.labels.length >= 10, `the chart has its labels (${boxes.labels.length})`);
    check(overlaps.length === 0, "no two labels overlap", overlaps.join(" "));
    check(outside.length === 0, "no label leaves the frame", outside.join(" "));

    // The page as first shown against the PNG chart of the same run.
    await page.mouse.move(1, 1);
    await page.evaluate(() => { document.getElementById("tip").hidden = true; });
    const shot = await page.screenshot({ clip: { x: box[0], y: box[1], width: box[2], height: box[3] } });
    fs.writeFileSync(path.join(dir, "screenshot.png"), shot);
    const png = decodePng(fs.readFileSync(path.join(dir, "c.png")));
    const seen = decodePng(Buffer.from(shot));
    const c = compare(png, seen);
    check(c.badBlocks < 0.01 && c.meanDiff < 3, "the page's chart looks like the PNG chart",
          `${(c.badBlocks * 100).toFixed(2)}% blocks differ, mean ${c.meanDiff.toFixed(2)}`);
    console.log(`     page vs PNG: ${(c.badBlocks * 100).toFixed(2)}% of 8x8 blocks differ, mean difference ${c.meanDiff.toFixed(2)}`);

    // On paper: the chart and the tables, not the controls.
    await page.emulateMediaType("print");
    const printed = await page.evaluate(() => ({
      controls: getComputedStyle(document.querySelector(".controls")).display,
      chart: document.querySelector("#chart > svg").getBoundingClientRect().width,
      rows: [...document.querySelectorAll("#products tbody tr")].filter(r => r.getBoundingClientRect().height > 0).length,
    }));
    await page.emulateMediaType("screen");
    check(printed.controls === "none" && printed.chart > 500 && printed.rows === products.length,
          "the print style keeps the chart and every row, not the controls", JSON.stringify(printed));

    // Nothing but the file itself was asked for.
    const foreign = requests.filter(u => u !== url && !u.startsWith("data:"));
    check(foreign.length === 0, "the page fetches nothing", foreign.join(" "));
    if (process.env.SPUR_REPORT_SHOT) fs.copyFileSync(path.join(dir, "screenshot.png"), process.env.SPUR_REPORT_SHOT);

    // With levels: the tooltip tells the level, and the threshold slider hides the weaker lines.
    execFileSync(program, [...typical, "--table-only", "--levels=" + path.join(__dirname, "../../planner/examples/levels-example.csv"),
                           "--threshold=-60", "--report=l.html"], { cwd: dir, stdio: ["ignore", "ignore", "pipe"] });
    const lurl = "file://" + path.join(dir, "l.html");
    await page.goto(lurl, { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
    const lproducts = await page.evaluate(() => JSON.parse(document.getElementById("plan-data").textContent).products);
    const lw = lproducts.findIndex(p => p[4] === "wanted");
    const [lx, ly] = await middle(lw);
    await page.mouse.move(lx, ly);
    tip = await tipText();
    check(/level 0 dBc/.test(tip), "with levels the tooltip gives the wanted product's level", tip);
    // What the sliders show, lines, labels and rows alike; a label whose line is hidden is an orphan.
    const levelView = () => page.evaluate(() => {
      const vis = e => getComputedStyle(e).display !== "none";
      const lines = new Set([...document.querySelectorAll("#chart line.product")].filter(vis).map(e => e.dataset.p));
      const labels = [...document.querySelectorAll("#labels text")].filter(vis);
      return { lines: lines.size, labels: labels.length,
               orphans: labels.filter(t => !lines.has(t.dataset.p)).map(t => t.textContent),
               rows: [...document.querySelectorAll("#products tbody tr")].filter(r => !r.hidden && vis(r)).length };
    });
    const atRun = lproducts.filter(p => p[5] === null || p[5] >= -60).length;
    let shownNow = await levelView();
    check(await page.$eval("#threshold-value", o => o.textContent) === "-60" && shownNow.lines === atRun &&
          shownNow.rows === atRun && atRun < lproducts.length,
          `the page opens at the run's threshold (-60 dBc): its ${atRun} lines at or above it and their rows`, JSON.stringify(shownNow));
    await page.focus("#threshold");
    await page.keyboard.press("Home"); // -120 dBc
    check((await levelView()).lines === lproducts.length, "the threshold at its lowest shows every line");
    for (let i = 0; i < 90; ++i) await page.keyboard.press("ArrowRight"); // -30 dBc
    const strong = lproducts.filter(p => p[5] === null || p[5] >= -30).length;
    shownNow = await levelView();
    check(await page.$eval("#threshold-value", o => o.textContent) === "-30" && shownNow.lines === strong &&
          strong < lproducts.length, `the threshold at -30 dBc leaves the ${strong} lines at or above it (or of unknown level)`,
          JSON.stringify(shownNow));
    check(shownNow.labels > 0 && shownNow.orphans.length === 0, "the labels of the hidden lines are hidden with them",
          shownNow.orphans.join(" "));
    // Paper has no sliders: a line says what they leave out.
    await page.emulateMediaType("print");
    const note = await page.$eval("#view-note", n => getComputedStyle(n).display !== "none" ? n.textContent : "");
    await page.emulateMediaType("screen");
    check(note === `Shown: ${strong} of the ${lproducts.length} product lines, orders up to 5, levels from -30 dBc (and those of unknown level).`,
          "on paper a line says what the sliders leave out", note);
    const foreignToo = requests.filter(u => u !== url && u !== lurl && !u.startsWith("data:"));
    check(foreignToo.length === 0, "neither page fetches anything", foreignToo.join(" "));
  } finally {
    await close();
  }
  if (failures.length === 0) fs.rmSync(dir, { recursive: true, force: true });
  else console.log(`files kept in ${dir}`);
}

main().then(() => process.exit(failures.length ? 1 : 0), e => { console.error(e); process.exit(1); });

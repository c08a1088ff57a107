// How the plan report behaves with about 10,000 lines: the typical window at a high order, opened
// in headless chromium. Prints the time to open the page, to answer a hover, to move the order
// slider and to zoom. A measurement, not a test:
//   node bench/report_responsiveness.js build/spurpen [ORDER]
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFileSync } = require("child_process");
const { launch } = require("../tests/browser/harness");

const program = path.resolve(process.argv[2] || "build/spurpen");
const order = process.argv[3] || "161";

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "spur-bench-report-"));
  const t0 = process.hrtime.bigint();
  execFileSync(program, ["--rf=2:18", "--lo=20", "--if=0.5:6", `--order=${order}`, "--rf-filter=4.5:15.5",
                         "--if-filter=1.25:5.25", "--unit=MHz", "--table-only", "--report=r.html"], { cwd: dir });
  const writeMs = Number(process.hrtime.bigint() - t0) / 1e6;
  const size = fs.statSync(path.join(dir, "r.html")).size;
  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1200, height: 900 });
    const t1 = process.hrtime.bigint();
    await page.goto("file://" + path.join(dir, "r.html"), { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
    await page.evaluate(() => new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))));
    const openMs = Number(process.hrtime.bigint() - t1) / 1e6;
    const lines = await page.$$eval("#chart line.product", l => l.length);
    const box = await page.$eval("#chart svg", s => { const r = s.getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; });
    // Each step's time from the page's own clock: the event dispatched, the next frame painted.
    const timed = fn => page.evaluate(fn);
    const hover = [];
    for (let i = 0; i < 20; ++i) {
      const x = box[0] + box[2] * (0.15 + 0.035 * i), y = box[1] + box[3] * 0.5;
      hover.push(await timed(`new Promise(r => { const t = performance.now();
        document.getElementById("chart").dispatchEvent(new PointerEvent("pointermove", { clientX: ${x}, clientY: ${y}, bubbles: true, pointerType: "mouse" }));
        requestAnimationFrame(() => setTimeout(() => r(performance.now() - t))); })`));
    }
    const slider = [];
    for (const v of [20, 5, 100, 161]) {
      slider.push(await timed(`new Promise(r => { const t = performance.now(); const s = document.getElementById("order");
        s.value = ${v}; s.dispatchEvent(new Event("input"));
        requestAnimationFrame(() => setTimeout(() => r(performance.now() - t))); })`));
    }
    const zoom = [];
    for (let i = 0; i < 6; ++i) {
      zoom.push(await timed(`new Promise(r => { const t = performance.now();
        document.getElementById("chart").dispatchEvent(new WheelEvent("wheel", { clientX: ${box[0] + box[2] / 2}, clientY: ${box[1] + box[3] / 2}, deltaY: ${i < 3 ? -200 : 200}, bubbles: true, cancelable: true }));
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => r(performance.now() - t)))); })`));
    }
    const med = a => [...a].sort((x, y) => x - y)[Math.floor(a.length / 2)].toFixed(1);
    const max = a => Math.max(...a).toFixed(1);
    console.log(`order ${order}: ${lines} lines, report ${(size / 1e6).toFixed(1)} MB written in ${writeMs.toFixed(0)} ms`);
    console.log(`open (load, script, first frames): ${openMs.toFixed(0)} ms`);
    console.log(`hover to painted tooltip: median ${med(hover)} ms, max ${max(hover)} ms`);
    console.log(`order slider to painted frame: median ${med(slider)} ms, max ${max(slider)} ms`);
    console.log(`wheel zoom to re-ticked frame: median ${med(zoom)} ms, max ${max(zoom)} ms`);
  } finally {
    await close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
main().catch(e => { console.error(e); process.exit(1); });

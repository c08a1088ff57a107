// A picture of a report as a browser shows it, with the pointer over a product's line:
//   node tests/browser/screenshot.js REPORT.html OUT.png [M,N] [WIDTHxHEIGHT]
// (how docs/plan-report.png is made).
"use strict";
const path = require("path");
const fs = require("fs");
const { launch } = require("./harness");

async function main() {
  const [report, out, product = "-1,-1", size = "1120x900"] = process.argv.slice(2);
  const [width, height] = size.split("x").map(Number);
  const { browser, close } = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width, height, deviceScaleFactor: 1 });
    await page.goto("file://" + path.resolve(report), { waitUntil: "load" });
    await page.waitForFunction(() => document.documentElement.dataset.ready === "1");
    const [m, n] = product.split(",").map(Number);
    const at = await page.evaluate((m, n) => {
      const data = JSON.parse(document.getElementById("plan-data").textContent);
      const i = data.products.findIndex(p => p[0] === m && p[1] === n);
      const el = document.querySelector(`#chart line.product[data-p="${i}"]`);
      if (!el) return null;
      const s = el.ownerSVGElement.createSVGPoint();
      s.x = (+el.getAttribute("x1") * 0.4 + +el.getAttribute("x2") * 0.6);
      s.y = (+el.getAttribute("y1") * 0.4 + +el.getAttribute("y2") * 0.6);
      const p = s.matrixTransform(el.getScreenCTM());
      return [p.x, p.y];
    }, m, n);
    if (at) await page.mouse.move(at[0], at[1]);
    fs.writeFileSync(out, await page.screenshot());
  } finally {
    await close();
  }
}
main().catch(e => { console.error(e); process.exit(1); });

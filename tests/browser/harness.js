// What the browser tests share: the Debian chromium started headless through puppeteer-core
// (never a downloaded browser), a PNG decoder, and a tolerant comparison of two pictures.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const { execFileSync } = require("child_process");

function findChromium() {
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error("no chromium on PATH (bash tools/setup.sh installs it)");
}

// A fresh profile each time; the sandbox is left out only for root, where chromium refuses it.
async function launch() {
  let puppeteer;
  try {
    puppeteer = require("puppeteer-core");
  } catch (e) {
    throw new Error("puppeteer-core is missing in tests/browser/node_modules (bash tools/setup.sh installs it)");
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "spur-chromium-"));
  const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", `--user-data-dir=${profile}`];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(), headless: true, args, ignoreDefaultArgs: ["--headless=new"],
    userDataDir: profile, pipe: true, timeout: 60000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// RGB(A) 8-bit PNGs (what cairo and chromium write): { width, height, rgb: Uint8Array }.
function decodePng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let at = 8, width = 0, height = 0, depth = 0, type = 0;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at), kind = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + len);
    if (kind === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      depth = body[8]; type = body[9];
      if (body[12] !== 0) throw new Error("interlaced PNG");
    } else if (kind === "IDAT") idat.push(body);
    else if (kind === "IEND") break;
    at += 12 + len;
  }
  const channels = { 2: 3, 6: 4, 0: 1, 4: 2 }[type];
  if (depth !== 8 || !channels) throw new Error(`PNG type ${type} depth ${depth}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = new Uint8Array(stride * height);
  let prev = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = out.subarray(y * stride, (y + 1) * stride);
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? cur[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    prev = cur;
  }
  const rgb = new Uint8Array(width * height * 3);
  for (let i = 0; i < width * height; ++i)
    for (let k = 0; k < 3; ++k) rgb[i * 3 + k] = out[i * channels + (channels >= 3 ? k : 0)];
  return { width, height, rgb };
}

// Compares two pictures of the same size in blocks of 8 by 8 pixels, so that anti-aliasing and
// text rasterised a little differently do not count: the share of blocks whose mean colour
// differs by more than 24 in some channel, and the mean difference over all pixels.
function compare(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    return { sizeDiffers: true, badBlocks: 1, meanDiff: 255 };
  const n = 8;
  let bad = 0, blocks = 0, total = 0;
  for (let by = 0; by < a.height; by += n)
    for (let bx = 0; bx < a.width; bx += n) {
      const sum = [0, 0, 0, 0, 0, 0];
      let px = 0;
      for (let y = by; y < Math.min(by + n, a.height); ++y)
        for (let x = bx; x < Math.min(bx + n, a.width); ++x, ++px)
          for (let k = 0; k < 3; ++k) {
            const i = (y * a.width + x) * 3 + k;
            sum[k] += a.rgb[i];
            sum[k + 3] += b.rgb[i];
            total += Math.abs(a.rgb[i] - b.rgb[i]);
          }
      ++blocks;
      if ([0, 1, 2].some(k => Math.abs(sum[k] - sum[k + 3]) / px > 24)) ++bad;
    }
  return { badBlocks: bad / blocks, meanDiff: total / (a.width * a.height * 3) };
}

module.exports = { launch, decodePng, compare, findChromium };

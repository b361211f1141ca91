// The shared start-up of the browser tests: arguments, the `ovp preview` child on a fresh device
// root, Debian's chromium through Playwright, and the waits every test needs. A test script is
//
//   const harness = require("./harness.cjs");
//   harness.run("name", async ({ page, url, root, preview }) => { ... });
//
// run() fails the process with the error (never passes silently), kills the preview and removes
// the device root whatever happens. Scripts take --ovp BINARY --bundle FOLDER --out FOLDER.
"use strict";

const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

let testName = "browser test";

function fail(message) {
  console.error(testName + ": " + message);
  process.exit(1);
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

function argument(name) {
  const at = process.argv.indexOf("--" + name);
  if (at < 0 || at + 1 >= process.argv.length) fail("missing --" + name);
  return process.argv[at + 1];
}

// The example bundle's preference domain, which most tests read back.
const domain = "com.example.exampleprefs";

// `ovp preview FOLDER --root ROOT --port 0 EXTRA...`; resolves with the child and its address
// once the first line (the address) arrives.
function startPreview(root, folder, extra) {
  return new Promise((resolve, reject) => {
    const child = spawn(argument("ovp"), ["preview", folder || argument("bundle"), "--root", root, "--port", "0"].concat(extra || []),
                        { stdio: ["ignore", "pipe", "inherit"] });
    let buffered = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error("ovp preview exited with status " + code + " before serving")));
    child.stdout.on("data", (chunk) => {
      buffered += chunk;
      if (!buffered.includes("\n")) return;
      const line = buffered.split("\n")[0];
      if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(line)) reject(new Error("unexpected address line: " + line));
      resolve({ child, url: line });
    });
  });
}

function stopPreview(child) {
  child.removeAllListeners("exit");
  child.kill("SIGTERM");
}

// Debian's chromium, sandboxed unless running as root (where chromium refuses its sandbox).
// Throws when a tool is missing, so that run() still stops the preview it started.
async function launchBrowser() {
  let chromiumPath;
  try {
    chromiumPath = execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
  } catch (error) {
    throw new Error("chromium is not installed (run scripts/setup.sh, which installs the Debian package)");
  }
  let playwright;
  try {
    playwright = require("playwright-core");
  } catch (error) {
    throw new Error("playwright-core is not installed next to this script (npm ci in " + __dirname + ")");
  }
  return playwright.chromium.launch({
    executablePath: chromiumPath,
    chromiumSandbox: typeof process.getuid === "function" && process.getuid() !== 0,
    args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--no-first-run"],
  });
}

// One HTTP call to the preview; resolves with the status and the body as text.
function requestWithBody(url, method, headers, body) {
  return new Promise((resolve, reject) => {
    const call = http.request(url, { method, headers }, (response) => {
      let text = "";
      response.setEncoding("utf8");
      response.on("data", (chunk) => { text += chunk; });
      response.on("end", () => resolve({ status: response.statusCode, text }));
    });
    call.on("error", reject);
    if (body) call.write(body);
    call.end();
  });
}

// The preview's screen model (GET /api/screen).
async function screenOf(url) {
  const answer = await requestWithBody(url + "api/screen", "GET", {});
  check(answer.status === 200, "the screen answered " + answer.status);
  return JSON.parse(answer.text);
}

// The preference panel's text of one domain's file ("" when the panel does not show it).
async function storedText(page, name) {
  return page.$eval('pre[data-domain="' + (name || domain) + '"]', (file) => file.textContent).catch(() => "");
}

// Waits (up to 10 s) until the panel's file of the domain contains the text.
async function waitForStored(page, text, name) {
  for (let tries = 0; tries < 40 && !(await storedText(page, name)).includes(text); ++tries) {
    await page.waitForTimeout(250);
  }
  check((await storedText(page, name)).includes(text),
        "the preference file does not hold " + text + ": " + (await storedText(page, name)));
}

// A picture to upload: a 3x2 PNG made here (stored, no compression), so no file ships with it.
function tinyPng() {
  const zlib = require("node:zlib");
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (bytes) => { let c = 0xffffffff; for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8); return (c ^ 0xffffffff) >>> 0; };
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0); body.copy(out, 4); out.writeUInt32BE(crc(body), body.length + 4);
    return out;
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(3, 0); header.writeUInt32BE(2, 4); header[8] = 8; header[9] = 6;
  const rows = Buffer.alloc(2 * (1 + 3 * 4), 0x80);
  rows[0] = 0; rows[13] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), chunk("IHDR", header),
                        chunk("IDAT", zlib.deflateSync(rows)), chunk("IEND", Buffer.alloc(0))]);
}

// The box of the element a CSS selector finds, measured in one evaluation and asked again
// until it shows (a redraw may replace the element between finding and measuring it).
async function boxOf(page, selector) {
  for (let tries = 0; tries < 40; ++tries) {
    const box = await page.evaluate("(() => { const node = document.querySelector(" + JSON.stringify(selector) + ");" +
      " if (!node) return null; const r = node.getBoundingClientRect();" +
      " return r.width > 0 && r.height > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null; })()");
    if (box) return box;
    await page.waitForTimeout(250);
  }
  throw new Error("nothing shows at " + selector);
}

// The page redraws when its screen changes, replacing elements. Playwright's $eval and $$eval
// find the elements and run the function in two steps, so a redraw between them hands the
// function detached elements (empty computed styles). These run both in one evaluation; a
// selector that is not plain CSS (text=, >>) keeps Playwright's own form.
function evaluateAtomically(page) {
  const original = { one: page.$eval.bind(page), all: page.$$eval.bind(page) };
  const atomic = (all) => async (selector, fn, arg) => {
    const find = all ? "Array.from(document.querySelectorAll(selector))" : "document.querySelector(selector)";
    const expression = "(() => { const selector = " + JSON.stringify(selector) + "; let found;" +
      " try { found = " + find + "; } catch (error) { return { fallback: true }; }" +
      " if (!found) return { missing: true };" +
      " return { value: (" + fn.toString() + ")(found, " + JSON.stringify(arg === undefined ? null : arg) + ") }; })()";
    const answer = await page.evaluate(expression);
    if (answer.fallback) return all ? original.all(selector, fn, arg) : original.one(selector, fn, arg);
    if (answer.missing) throw new Error("no element matches " + selector);
    return answer.value;
  };
  page.$eval = atomic(false);
  page.$$eval = atomic(true);
}

// Runs one test: a fresh device root, `ovp preview` (options.folder, options.extra), chromium
// with one page opened at the preview and ready; body({ page, url, root, preview, outDir }).
function run(name, body, options) {
  testName = "browser " + name + " test";
  const settings = options || {};
  (async () => {
    const outDir = argument("out");
    fs.mkdirSync(outDir, { recursive: true });
    const root = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-" + name + "-"));
    let preview;
    let browser;
    try {
      preview = await startPreview(root, settings.folder, settings.extra);
      browser = await launchBrowser();
      const page = await browser.newPage({ viewport: settings.viewport || { width: 1100, height: 1000 } });
      page.setDefaultTimeout(10000);
      evaluateAtomically(page);
      await page.goto(preview.url);
      await page.waitForSelector("body[data-ready=true]");
      await body({ page, url: preview.url, root, preview: preview.child, outDir, browser });
      console.log(testName + ": passed; screenshots in " + outDir);
    } finally {
      if (browser) await browser.close();
      if (preview) stopPreview(preview.child);
      fs.rmSync(root, { recursive: true, force: true });
    }
  })().catch((error) => fail(error && error.stack ? error.stack : String(error)));
}

module.exports = {
  argument, boxOf, check, domain, evaluateAtomically, fail, launchBrowser, requestWithBody, run, screenOf, startPreview, stopPreview,
  storedText, tinyPng, waitForStored,
};

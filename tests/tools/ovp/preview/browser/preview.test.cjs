// Browser test of the web preview: starts `ovp preview` on the example bundle on a fresh device
// root, then drives the page in Debian's chromium through Playwright as a person would.
// usage: node preview.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const { spawn, execFileSync } = require("node:child_process");
const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");

function fail(message) {
  console.error("browser test: " + message);
  process.exit(1);
}

function argument(name) {
  const at = process.argv.indexOf("--" + name);
  if (at < 0 || at + 1 >= process.argv.length) fail("missing --" + name);
  return process.argv[at + 1];
}

let chromiumPath;
try {
  chromiumPath = execFileSync("which", ["chromium"], { encoding: "utf8" }).trim();
} catch (error) {
  fail("chromium is not installed (run scripts/setup.sh, which installs the Debian package)");
}
let playwright;
try {
  playwright = require("playwright-core");
} catch (error) {
  fail("playwright-core is not installed next to this script (npm ci in " + __dirname + ")");
}

const ovp = argument("ovp");
const bundle = argument("bundle");
const outDir = argument("out");
const domain = "com.example.exampleprefs";
const notification = "com.example.exampleprefs/changed";

function startPreview(root, folder, extra) {
  return new Promise((resolve, reject) => {
    const child = spawn(ovp, ["preview", folder || bundle, "--root", root, "--port", "0"].concat(extra || []),
                        { stdio: ["ignore", "pipe", "inherit"] });
    let buffered = "";
    child.on("error", reject);
    child.on("exit", (code) => reject(new Error("ovp preview exited with status " + code + " before serving")));
    child.stdout.on("data", (chunk) => {
      buffered += chunk;
      const line = buffered.split("\n")[0];
      if (buffered.includes("\n")) {
        if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(line)) reject(new Error("unexpected address line: " + line));
        resolve({ child, url: line });
      }
    });
  });
}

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

async function request(url, method, headers, body) {
  return (await requestWithBody(url, method, headers, body)).status;
}

async function screenOf(url) {
  const answer = await requestWithBody(url + "api/screen", "GET", {});
  check(answer.status === 200, "the screen answered " + answer.status);
  return JSON.parse(answer.text);
}

// A folder that is no bundle: the page says so and the server keeps answering.
async function checkBrokenBundle() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-not-a-bundle-"));
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-preview-"));
  const { child, url } = await startPreview(root, folder);
  try {
    const screen = await screenOf(url);
    check(screen.messages.some((m) => m.error && m.text.includes("does not load")),
          "a folder that is no bundle shows no error: " + JSON.stringify(screen.messages));
    const event = await requestWithBody(url + "api/event", "POST", { "Content-Type": "application/json" },
                                        JSON.stringify({ type: "tap", section: 0, row: 0 }));
    check(event.status === 200 && JSON.parse(event.text).ok === false, "a tap on no page was not refused");
    await screenOf(url);
  } finally {
    child.removeAllListeners("exit");
    child.kill("SIGTERM");
    fs.rmSync(folder, { recursive: true, force: true });
    fs.rmSync(root, { recursive: true, force: true });
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  await checkBrokenBundle();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-preview-"));
  // The example's stand-in file answers for its controller's code (the Theme row's data source).
  const { child, url } = await startPreview(root, bundle, ["--standins", path.join(bundle, "standins.plist")]);
  let browser;
  try {
    // Other hosts and other sites are refused.
    const port = new URL(url).port;
    check((await request(url + "api/screen", "GET", { Host: "evil.example:" + port })) === 403,
          "a request for another host was not refused");
    check((await request(url + "api/event", "POST", { Origin: "http://evil.example", "Content-Type": "application/json" },
                         JSON.stringify({ type: "back" }))) === 403,
          "an event from another origin was not refused");
    check((await request(url + "api/screen", "GET", {})) === 200, "the screen is not served to the page's own host");
    const unknown = await requestWithBody(url + "api/event", "POST", { "Content-Type": "application/json" },
                                          JSON.stringify({ type: "wiggle" }));
    check(unknown.status === 200 && /unknown event type/.test(JSON.parse(unknown.text).error),
          "an unknown event was not refused: " + unknown.text);

    browser = await playwright.chromium.launch({
      executablePath: chromiumPath,
      // The sandbox cannot run as root; Playwright then passes --no-sandbox itself.
      chromiumSandbox: typeof process.getuid === "function" && process.getuid() !== 0,
      args: ["--disable-gpu", "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--no-first-run"],
    });
    const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
    page.setDefaultTimeout(10000);
    await page.goto(url);
    await page.waitForSelector("body[data-ready=true]");
    await page.waitForSelector(".row[data-key=enabled]");
    check((await page.textContent("#navtitle")) === "Example", "the root page is not titled Example");
    const theme = await page.textContent(".row[data-key=theme] .detail");
    check(theme === "Follow the System", "the Theme row shows \"" + theme + "\", not its stand-in's title");
    await page.screenshot({ path: path.join(outDir, "root-page.png"), fullPage: true });

    const rowsOfFirstGroup = () => page.$$eval('.group[data-section="0"] .row', (rows) => rows.length);
    const settle = async () => {
      // Waits until no notification has arrived for a second (the debounce is half of that).
      let count = -1;
      for (;;) {
        const now = await page.$$eval("#notifications li", (items) => items.length);
        if (now === count) return now;
        count = now;
        await page.waitForTimeout(1000);
      }
    };

    // The group toggle hides the other rows of its group and brings them back.
    const shown = await rowsOfFirstGroup();
    check(shown > 1, "the first group shows only " + shown + " row(s)");
    await page.click(".row[data-key=enabled] .switch");
    await page.waitForFunction(() => document.querySelectorAll('.group[data-section="0"] .row').length === 1);
    check((await page.getAttribute(".row[data-key=enabled] .switch", "aria-checked")) === "false", "the toggle is not off");
    await page.click(".row[data-key=enabled] .switch");
    await page.waitForFunction((count) => document.querySelectorAll('.group[data-section="0"] .row').length === count, shown);

    // Typing into the text row reaches the preference file.
    const greeting = "Hello from the browser";
    await page.fill(".row[data-key=greeting] input", greeting);
    await page.press(".row[data-key=greeting] input", "Enter");
    await page.waitForFunction(
      ([name, text]) => {
        const file = document.querySelector('pre[data-domain="' + name + '"]');
        return file && file.textContent.includes(text);
      },
      [domain, greeting]);

    // The link row pushes the second page; the back button comes back.
    await page.click(".row[data-kind=plain] >> text=Advanced");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Advanced");
    await page.click("#back");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Example");
    await page.waitForSelector(".row[data-key=shadows]");

    // A burst of flips posts the notification once, after the burst.
    const before = await settle();
    for (let flip = 0; flip < 3; ++flip) await page.click(".row[data-key=shadows] .switch");
    await page.waitForFunction((count) => document.querySelectorAll("#notifications li").length > count, before);
    const after = await settle();
    const names = await page.$$eval("#notifications li", (items) => items.map((item) => item.dataset.name));
    check(after === before + 1, "a burst of 3 flips posted " + (after - before) + " notifications, not 1");
    check(names[names.length - 1] === notification, "the last notification is " + names[names.length - 1]);
    await page.screenshot({ path: path.join(outDir, "after-burst.png"), fullPage: true });

    // The settings search finds a row of the second page by its label and opens it there.
    await page.fill("#searchfield", "log level");
    await page.waitForSelector("#search .results li");
    const results = await page.$$eval("#search .results li", (items) => items.map((item) => item.textContent));
    check(results.length === 1 && /Advanced/.test(results[0]) && /Log Level/.test(results[0]),
          "the search for \"log level\" found " + JSON.stringify(results));
    await page.click("#search .results li");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Advanced");
    await page.waitForSelector(".row[data-revealed=true][data-key=logLevel]");
    await page.fill("#searchfield", "no such setting anywhere");
    await page.waitForFunction(() => document.querySelector("#search .empty").textContent === "no row matches");
    await page.click("#back");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Example");

    // The dark appearance, and back.
    await page.check("#darktoggle");
    const dark = await page.$eval("#phone", (node) => getComputedStyle(node).backgroundColor);
    check(dark === "rgb(0, 0, 0)", "the dark appearance draws the page in " + dark);
    await page.screenshot({ path: path.join(outDir, "dark.png"), fullPage: true });
    await page.uncheck("#darktoggle");
    const light = await page.$eval("#phone", (node) => getComputedStyle(node).backgroundColor);
    check(light === "rgb(242, 242, 247)", "the light appearance draws the page in " + light);
    console.log("browser test: passed; screenshots in " + outDir);
  } finally {
    if (browser) await browser.close();
    child.removeAllListeners("exit");
    child.kill("SIGTERM");
    fs.rmSync(root, { recursive: true, force: true });
  }
}

main().catch((error) => fail(error && error.stack ? error.stack : String(error)));

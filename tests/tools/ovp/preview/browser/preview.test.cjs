// Browser test of the web preview: starts `ovp preview` on the example bundle on a fresh device
// root, then drives the page in Debian's chromium through Playwright as a person would.
// usage: node preview.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const harness = require("./harness.cjs");
const { argument, check, fail, requestWithBody, screenOf, startPreview, tinyPng } = harness;

const bundle = argument("bundle");
const outDir = argument("out");
const domain = harness.domain;
const notification = "com.example.exampleprefs/changed";

async function request(url, method, headers, body) {
  return (await requestWithBody(url, method, headers, body)).status;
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

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  await checkBrokenBundle();
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-preview-"));
  // A copy of the bundle, which the live-edit check changes on disk; the example's stand-in file
  // answers for its controller's code (the Theme row's data source).
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-preview-bundle-"));
  fs.cpSync(bundle, copy, { recursive: true });
  const { child, url } = await startPreview(root, copy, ["--standins", path.join(copy, "standins.plist")]);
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

    browser = await harness.launchBrowser();
    const page = await browser.newPage({ viewport: { width: 1100, height: 900 } });
    harness.evaluateAtomically(page);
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

    // The tint is on the switches from the first screen (the bundle's global tint).
    check((await page.$eval(".row[data-key=shadows] .switch", (s) => s.style.getPropertyValue("--switch"))) === "#5e5ce6",
          "the switches do not show the bundle's tint");

    // The link row's icon is a picture served by id.
    await page.waitForFunction(() => {
      const icon = document.querySelector(".row img.icon");
      return icon && icon.complete && icon.naturalWidth === 58;
    });
    check((await page.getAttribute(".row img.icon", "src")).startsWith("/api/image/img"), "the icon is not served by id");

    // An action sheet takes every touch until one of its actions is chosen.
    await page.click(".row[data-kind=plain] >> text=Advanced");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Advanced");
    await page.click(".row >> text=Save Now");
    await page.waitForSelector("#modal.shown.sheet");
    check((await page.textContent("#modal .atitle")) === "Save the settings now?", "the sheet has no title");
    const before2 = await page.getAttribute(".row[data-key=verboseLogging] .switch", "aria-checked");
    // A click where the switch is lands on the sheet's backdrop.
    const box = await harness.boxOf(page, ".row[data-key=verboseLogging] .switch");
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    const refused = await (await fetch(url + "api/event", { method: "POST", headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ type: "switch", section: 0, row: 0 }) })).json();
    check(refused.ok === false && /sheet|alert/.test(refused.error), "the page under the sheet took a touch: " + refused.error);
    await page.screenshot({ path: path.join(outDir, "action-sheet.png"), fullPage: true });
    await page.click("#modal .actions button >> text=Cancel");
    await page.waitForFunction(() => !document.querySelector("#modal.shown"));
    check((await page.getAttribute(".row[data-key=verboseLogging] .switch", "aria-checked")) === before2,
          "the click on the sheet reached the switch under it");
    await page.click("#back");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Example");

    // A picture chosen in the picker reaches the page's picker delegate, which stores it at the
    // row's storePath and makes that path the row's value.
    await page.click(".row[data-kind=plain] >> text=Advanced");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Advanced");
    await page.click(".row >> text=Choose Header Picture");
    await page.waitForSelector("#sheet.shown #pickfile");
    await page.screenshot({ path: path.join(outDir, "picker.png"), fullPage: true });
    const png = tinyPng();
    const pngPath = path.join(copy, "pick.png");
    fs.writeFileSync(pngPath, png);
    await page.setInputFiles("#pickfile", pngPath);
    await page.waitForFunction((name) => {
      const file = document.querySelector('pre[data-domain="' + name + '"]');
      return file && file.textContent.includes("com.example.exampleprefs.header.png");
    }, domain);
    const stored = [];
    const walk = (folder) => fs.readdirSync(folder, { withFileTypes: true }).forEach((entry) => {
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(full); else if (entry.name === "com.example.exampleprefs.header.png") stored.push(full);
    });
    walk(root);
    check(stored.length === 1 && fs.readFileSync(stored[0]).equals(png), "the picked picture was not stored: " + stored);
    await page.waitForFunction(() => !document.querySelector("#modal.shown") && !document.querySelector("#sheet.shown"));
    await page.click("#back");
    await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Example");

    // The language menu shows the bundle in German.
    await page.selectOption("#language", "de");
    await page.waitForFunction(() => {
      const row = document.querySelector(".row[data-key=enabled] .title");
      return row && row.textContent === "Aktiviert";
    });
    await page.screenshot({ path: path.join(outDir, "german.png"), fullPage: true });
    await page.selectOption("#language", "en");
    await page.waitForFunction(() => document.querySelector(".row[data-key=enabled] .title").textContent === "Enabled");

    // An edit of a plist on disk shows without a reload, on the same page of the stack; one that
    // does not parse is reported and the page stays.
    const rootPlist = path.join(copy, "Resources", "Root.plist");
    const original = fs.readFileSync(rootPlist, "utf8");
    const edited = Date.now();
    fs.writeFileSync(rootPlist, original.replace("<string>GREETING</string>", "<string>Salutation</string>"));
    await page.waitForFunction(() => [...document.querySelectorAll(".row .title")].some((t) => t.textContent === "Salutation"));
    console.log("browser test: a plist edit showed after " + (Date.now() - edited) + " ms");
    fs.writeFileSync(rootPlist, original.replace("</dict>", "<dict>"));
    await page.waitForFunction(() => [...document.querySelectorAll(".message.error")].some((m) => /Root\.plist does not parse/.test(m.textContent)));
    check(await page.$(".row[data-key=enabled]"), "the last good page did not stay");
    fs.writeFileSync(rootPlist, original);
    await page.waitForFunction(() => ![...document.querySelectorAll(".message.error")].some((m) => /does not parse/.test(m.textContent)));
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
    fs.rmSync(copy, { recursive: true, force: true });
  }
}

main().catch((error) => fail(error && error.stack ? error.stack : String(error)));

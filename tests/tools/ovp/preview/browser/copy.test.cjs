// Browser test of copying between keys, the policy prompt and custom fonts in the web preview, on
// the example bundle's Profiles page: the "Copy To" sheet copies every row to another profile
// (the panel shows the new keys, the notification comes once), a right-click (long press) copies
// one row, "Add Font" downloads DejaVu Sans from a local server through the request log, the font
// row then draws in that face from /api/font (as the fonts page draws a font of a subfolder), and
// the policy alert gains its buttons only when the clock moves past its duration; a refusal takes
// the guarded row off the page.
// usage: node copy.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const harness = require("./harness.cjs");
const { check, requestWithBody, screenOf } = harness;

// Debian's fonts-dejavu-core.
const dejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const notification = "com.example.exampleprefs/profiles";

// A server on 127.0.0.1 that answers the one font file; resolves with its address.
function startFontServer() {
  if (!fs.existsSync(dejaVu)) harness.fail(dejaVu + " is missing (install fonts-dejavu-core)");
  const font = fs.readFileSync(dejaVu);
  const server = http.createServer((request, response) => {
    if (request.url !== "/DejaVuSans.ttf") {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("no such file");
      return;
    }
    response.writeHead(200, { "Content-Type": "font/ttf", "Content-Length": font.length });
    response.end(font);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function alertButtons(page) {
  return page.$$eval("#modal.shown .actions button", (buttons) => buttons.map((b) => b.textContent));
}

async function notificationCount(page) {
  return page.$$eval('#notifications li[data-name="' + notification + '"]', (items) => items.length);
}

// Clicks a clock button and waits until the panel's clock shows the step.
async function advance(page, button) {
  const before = Number(await page.textContent("#clock"));
  await page.click(button);
  const step = Number(await page.getAttribute(button, "data-seconds"));
  await page.waitForFunction(([at, by]) => Number(document.getElementById("clock").textContent) >= at + by,
                             [before, step]);
}

async function openPage(page, row, title) {
  await page.click(".row >> text=" + row);
  await page.waitForFunction((name) => document.getElementById("navtitle").textContent === name, title);
}

async function goBack(page, title) {
  await page.click("#back");
  await page.waitForFunction((name) => document.getElementById("navtitle").textContent === name, title);
}

async function copyRows(page) {
  await openPage(page, "Profiles", "Profiles");
  // "Copy To" offers the page's destinations in their order, then Cancel.
  await page.click("#navright .barbutton >> text=Copy To");
  await page.waitForSelector("#modal.shown.sheet");
  const offered = await alertButtons(page);
  check(JSON.stringify(offered) === JSON.stringify(["Profile 1", "Profile 2", "Every Profile", "Cancel"]),
        "the Copy To sheet offers " + JSON.stringify(offered));
  await page.click("#modal .actions button >> text=Profile 2");
  await page.waitForFunction(() => !document.querySelector("#modal.shown"));
  // Profile 1's values (its defaults) land on the keys of profile 2; the font row has no number.
  await harness.waitForStored(page, '"color2": "#FF9500"');
  await harness.waitForStored(page, '"enabled2": true');
  check(!(await harness.storedText(page)).includes('"font"'), "the key without digits was copied");
  await page.waitForSelector('#notifications li[data-name="' + notification + '"]');
  // Once for the whole copy, however long one waits.
  await advance(page, "#advance1");
  check((await notificationCount(page)) === 1, "the copy posted its notification " + (await notificationCount(page)) + " times");
  await page.screenshot({ path: path.join(outDir, "copy-to.png"), fullPage: true });

  // A right-click is a long press: the sheet copies that one row only.
  const color2 = ".row[data-key=color2] input";
  await page.fill(color2, "#34C759");
  await page.press(color2, "Enter");
  await harness.waitForStored(page, '"color2": "#34C759"');
  await page.click(".row[data-key=color2] .title", { button: "right" });
  await page.waitForSelector("#modal.shown.sheet");
  await page.click("#modal .actions button >> text=Profile 1");
  await harness.waitForStored(page, '"color1": "#34C759"');
  const stored = await harness.storedText(page);
  check(!stored.includes('"enabled1"'), "the long press copied other rows too: " + stored);
}

// "Add Font" with the address typed into its prompt; waits for the request in the log.
async function download(page, address, status) {
  await page.click("#navright .barbutton >> text=Add Font");
  await page.waitForSelector("#modal.shown .fields input");
  check((await page.textContent("#modal .atitle")) === "Add Custom Font:", "the Add Font prompt has another title");
  await page.fill("#modal .fields input", address);
  await page.press("#modal .fields input", "Tab");  // the field's change reaches the preview
  for (let tries = 0; tries < 40; ++tries) {
    const screen = await screenOf(url);
    if (screen.presented && screen.presented.textFields[0] && screen.presented.textFields[0].text === address) break;
    await page.waitForTimeout(100);
  }
  await page.click("#modal .actions button >> text=Download");
  await page.waitForFunction(([wanted, code]) => [...document.querySelectorAll("#requests li")]
    .some((item) => item.textContent.includes("GET " + wanted) && item.textContent.endsWith(" " + code)), [address, status]);
  await page.waitForFunction(() => !document.querySelector("#modal.shown"));
}

async function addFont(page, fontServer) {
  const base = "http://127.0.0.1:" + fontServer.address().port + "/";
  await openPage(page, "Font", "Font");
  // A failed download stores nothing; the page only closes its alert, the panel says why.
  await download(page, base + "Missing.ttf", 404);
  await page.waitForSelector("#messages .message.error >> text=Add Font stored nothing");
  check(!fs.existsSync(path.join(root, "var/mobile/Documents/OvPreferences/fonts/Missing.ttf")), "the 404 page was stored");
  // A font another tweak put in a subfolder is listed with the download and drawn in its face too.
  const fonts = path.join(root, "var/mobile/Documents/OvPreferences/fonts");
  fs.mkdirSync(path.join(fonts, "sub"), { recursive: true });
  fs.copyFileSync(dejaVu.replace("DejaVuSans.ttf", "DejaVuSerif.ttf"), path.join(fonts, "sub/DejaVuSerif.ttf"));
  // The download shows in the request log, and the new face on the page.
  await download(page, base + "DejaVuSans.ttf", 200);
  const listed = '.row .title[data-font-file="DejaVuSans.ttf"]';
  await page.waitForSelector(listed);
  check((await page.textContent(listed)) === "DejaVuSans", "the fonts page lists " + (await page.textContent(listed)));
  const nested = '.row .title[data-font-file="sub/DejaVuSerif.ttf"]';
  await page.waitForSelector(nested);
  const nestedFamily = await page.$eval(nested, (node) => node.style.fontFamily.split(",")[0].replace(/"/g, "").trim());
  await page.waitForFunction((name) => [...document.fonts].some((face) => face.family.replace(/"/g, "") === name &&
                                                                          face.status === "loaded"), nestedFamily);
  await page.screenshot({ path: path.join(outDir, "copy-fonts-page.png"), fullPage: true });
  await page.click(listed);
  await goBack(page, "Profiles");

  // The font row shows the chosen name in that face, loaded as an @font-face from /api/font.
  const detail = '.row[data-key=font] .detail[data-font-file="DejaVuSans.ttf"]';
  await page.waitForSelector(detail);
  check((await page.textContent(detail)) === "DejaVuSans", "the font row shows " + (await page.textContent(detail)));
  const family = await page.$eval(detail, (node) => node.style.fontFamily.split(",")[0].replace(/"/g, "").trim());
  await page.waitForFunction((name) => [...document.fonts].some((face) => face.family.replace(/"/g, "") === name &&
                                                                          face.status === "loaded"), family);
  check(await page.evaluate((name) => document.fonts.check('17px "' + name + '"'), family),
        "the face " + family + " is not ready for the font row");
  const rule = await page.evaluate(() => [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules])
    .map((r) => r.cssText).find((text) => text.startsWith("@font-face")));
  check(rule && rule.includes("/api/font/DejaVuSans.ttf"), "no @font-face rule loads the file: " + rule);
  await page.screenshot({ path: path.join(outDir, "copy-font-row.png"), fullPage: true });

  // The endpoint serves the folder's fonts and nothing else.
  const served = await requestWithBody(url + "api/font/DejaVuSans.ttf", "GET", {});
  check(served.status === 200, "the font is not served: " + served.status);
  const nestedServed = await requestWithBody(url + "api/font/" + encodeURIComponent("sub/DejaVuSerif.ttf"), "GET", {});
  check(nestedServed.status === 200, "the subfolder's font is not served: " + nestedServed.status);
  for (const name of ["current_fonts.plist", "..%2F..%2FLibrary%2FPreferences%2F" + harness.domain + ".plist",
                      "Missing.ttf", "DejaVuSans.TTF", "sub%2F..%2FDejaVuSans.ttf"]) {
    const refused = await requestWithBody(url + "api/font/" + name, "GET", {});
    check(refused.status === 404, "/api/font/" + name + " answered " + refused.status);
  }
}

async function policy(page) {
  // The alert comes without buttons and gains them once the clock passes its 30 seconds.
  await openPage(page, "Cloud Sync", "Cloud Sync");
  await page.waitForSelector("#modal.shown");
  check((await page.textContent("#modal .atitle")) === "Cloud Sync Terms", "the policy alert has another title");
  check((await alertButtons(page)).length === 0, "the policy alert has buttons at once");
  await advance(page, "#advance10");
  check((await screenOf(url)).presented.actions.length === 0, "the buttons came before the policy's duration");
  await advance(page, "#advance60");
  await page.waitForFunction(() => document.querySelectorAll("#modal.shown .actions button").length === 2);
  check(JSON.stringify(await alertButtons(page)) === JSON.stringify(["Agree", "Disagree"]),
        "the policy alert offers " + JSON.stringify(await alertButtons(page)));
  await page.screenshot({ path: path.join(outDir, "copy-policy.png"), fullPage: true });

  // A refusal takes the guarded row away; the other row stays and works.
  check(await page.$(".row[data-key=cloudSync]"), "the guarded row is not shown before the answer");
  await page.click("#modal .actions button >> text=Disagree");
  await page.waitForFunction(() => !document.querySelector("#modal.shown") &&
                                   !document.querySelector(".row[data-key=cloudSync]"));
  check(await page.$(".row[data-key=localBackups] .switch:not([disabled])"), "the unguarded row does not work");
  // The guarded row (the table's first) takes no touch while it is off the page.
  const touched = JSON.parse((await requestWithBody(url + "api/event", "POST", { "Content-Type": "application/json" },
                                                    JSON.stringify({ type: "switch", section: 0, row: 0 }))).text);
  check(touched.ok === false, "the hidden guarded row took a touch");
  check(touched.groups[0].rows.every((row) => row.key !== "cloudSync"), "the guarded row came back after a touch");

  // Coming back: no alert, the row still gone. "Policy" shows the text again, with the buttons
  // after the duration, since the answer was no.
  await goBack(page, "Profiles");
  await openPage(page, "Cloud Sync", "Cloud Sync");
  const again = await screenOf(url);
  check(again.presented === null, "the alert came again after the refusal");
  check(!(await page.$(".row[data-key=cloudSync]")), "the guarded row is back after the refusal");
  await page.click("#navright .barbutton >> text=Policy");
  await page.waitForSelector("#modal.shown");
  check((await alertButtons(page)).length === 0, "the Policy button's alert has buttons at once");
  await advance(page, "#advance60");
  await page.waitForFunction(() => document.querySelectorAll("#modal.shown .actions button").length === 2);
  await page.click("#modal .actions button >> text=Agree");
  await page.waitForFunction(() => !document.querySelector("#modal.shown"));
  // Once agreed, the text comes with "Dismiss" alone, at once.
  await page.click("#navright .barbutton >> text=Policy");
  await page.waitForFunction(() => document.querySelectorAll("#modal.shown .actions button").length === 1);
  check(JSON.stringify(await alertButtons(page)) === JSON.stringify(["Dismiss"]), "the agreed policy offers more than Dismiss");
  await page.click("#modal .actions button >> text=Dismiss");
  await page.waitForFunction(() => !document.querySelector("#modal.shown"));
}

let url;
let outDir;
let root;
harness.run("copy", async (context) => {
  url = context.url;
  outDir = context.outDir;
  root = context.root;
  const fontServer = await startFontServer();
  try {
    await copyRows(context.page);
    await addFont(context.page, fontServer);
    await policy(context.page);
  } finally {
    fontServer.close();
  }
});

// Browser test of the peek: Alt-click (a firm press) on the example bundle's colour row shows the
// colour page in the card with its quick actions, "Copy Hex" puts the colour on the pasteboard
// panel, "Open" commits the peeked page; the changelog page folds and opens its versions by
// taps on their headers, one open at a time; an image row's card draws its image page's picture;
// without the example's stand-in file its firm-press row says why it does nothing.
// Driven in Debian's chromium through Playwright.
// usage: node peek.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const path = require("node:path");
const harness = require("./harness.cjs");
const { check } = harness;

async function peekAt(page, label) {
  await page.click(".row >> text=" + label, { modifiers: ["Alt"] });
  await page.waitForSelector("#peek.shown");
}

async function headers(page) {
  return page.$$eval("#content .headerview", (nodes) => nodes.map((n) => n.textContent));
}

async function rowCounts(page) {
  return page.$$eval("#content .group", (groups) => groups.map((g) => g.querySelectorAll(".row").length));
}

harness.run("peek", async ({ page, url, outDir }) => {
  await page.click(".row >> text=Previews and changelog");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Previews and changelog");

  // The colour row's peek: the colour page as it is drawn, and its quick actions.
  await peekAt(page, "Accent Colour");
  await page.waitForSelector("#peek .peekpage.colour");
  const colour = await page.$eval("#peek .peekpage.colour", (node) => ({
    color: node.dataset.color, background: getComputedStyle(node).backgroundColor,
    figures: node.querySelector(".figures").textContent }));
  check(colour.color === "#ff9500" && colour.background === "rgb(255, 149, 0)", "the card's colour is " + JSON.stringify(colour));
  check(colour.figures.startsWith("#FF9500\n\nR: 255\nG: 149\nB: 0\nA: 100"), "the card's figures are " + colour.figures);
  const actions = await page.$$eval("#peek .pactions button", (nodes) => nodes.map((n) => n.textContent));
  check(JSON.stringify(actions) === JSON.stringify(["Open", "Copy Hex", "Reset"]), "the quick actions are " + JSON.stringify(actions));
  await page.screenshot({ path: path.join(outDir, "peek-colour.png"), fullPage: true });
  await page.click("#peek .pactions button >> text=Copy Hex");
  await page.waitForFunction(() => !document.getElementById("peek").classList.contains("shown"));
  await page.waitForFunction(() => [...document.querySelectorAll("#pasteboard .pastetext")].some((n) => n.textContent === "FFFF9500"));

  // "Open" commits: the colour page is pushed over the list.
  await peekAt(page, "Accent Colour");
  await page.click("#peekpop");
  await page.waitForSelector("#content > .peekpage.colour");
  check(await page.$("#back"), "the opened colour page has no back button");
  await page.click("#back");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Previews and changelog");

  // The changelog peeks as its page with the headers' marks, then opens.
  await peekAt(page, "Changelog");
  await page.waitForSelector("#peek .headerview");
  const peeked = await page.$$eval("#peek .headerview", (nodes) => nodes.map((n) => n.textContent));
  check(JSON.stringify(peeked) === JSON.stringify([" \u25BC  1.2", " \u25B6\uFE0E  1.1", " \u25B6\uFE0E  1.0"]),
        "the peeked changelog's headers are " + JSON.stringify(peeked));
  await page.click("#peekpop");
  await page.waitForFunction(() => document.querySelectorAll("#content .headerview").length === 3);
  check(JSON.stringify(await rowCounts(page)) === "[2,0,0]", "the changelog opens with rows " + JSON.stringify(await rowCounts(page)));
  // Odd headers are shaded, even ones are not.
  const shades = await page.$$eval("#content .headerview", (nodes) => nodes.map((n) => n.style.background !== ""));
  check(JSON.stringify(shades) === "[false,true,false]", "the header shades are " + JSON.stringify(shades));

  // Opening the second version folds the first; tapping it again folds it too.
  await page.click('#content .headerview[data-section="1"]');
  await page.waitForFunction(() => document.querySelectorAll('#content .group[data-section="1"] .row').length === 2);
  check(JSON.stringify(await rowCounts(page)) === "[0,2,0]", "after the second header the rows are " + JSON.stringify(await rowCounts(page)));
  const marks = await headers(page);
  check(marks[0].startsWith(" \u25B6") && marks[1].startsWith(" \u25BC"), "the marks are " + JSON.stringify(marks));
  await page.screenshot({ path: path.join(outDir, "peek-changelog.png"), fullPage: true });
  await page.click('#content .headerview[data-section="1"]');
  await page.waitForFunction(() => document.querySelectorAll("#content .group .row").length === 0);
  check((await headers(page)).every((text) => text.startsWith(" \u25B6")), "a folded header keeps the open mark");

  // An image row peeks as its image page: the card draws the page's picture (the GIF's first
  // frame, as the page loads it from the file), fitted whole, and keeps its element while the
  // card is drawn again.
  await page.click("#back");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Previews and changelog");
  await page.click("#back");
  await page.click(".row >> text=Pictures and video");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Pictures and video");
  await page.click('.row[data-image-path$="/spinner.gif"]', { modifiers: ["Alt"] });
  await page.waitForSelector("#peek.shown .peekpage.image img.peekimage");
  const imagePage = (await harness.screenOf(url)).peek.content;
  check(imagePage.page === "image" && imagePage.imageId && imagePage.animated === false && /spinner\.gif$/.test(imagePage.path),
        "the image row's peek is " + JSON.stringify(imagePage));
  const drawn = async () => page.$eval("#peek img.peekimage", (img) => ({
    id: img.dataset.imageId, src: img.getAttribute("src"), kind: img.dataset.imageKind, loaded: img.complete && img.naturalWidth > 0,
    width: img.getBoundingClientRect().width, fit: getComputedStyle(img).objectFit }));
  await page.waitForFunction(() => { const img = document.querySelector("#peek img.peekimage"); return img && img.complete && img.naturalWidth > 0; });
  const card = await drawn();
  check(card.id === imagePage.imageId && card.src === "/api/image/" + imagePage.imageId && card.kind === "still" && card.loaded,
        "the card's picture is " + JSON.stringify(card) + " for " + imagePage.imageId);
  check(card.width > 150 && card.fit === "contain", "the card's picture is not fitted into the card: " + JSON.stringify(card));
  await page.$eval("#peek img.peekimage", (img) => { img.dataset.mark = "first"; });
  for (let redraws = 0; redraws < 3; ++redraws) await page.waitForResponse((r) => r.url().endsWith("/api/screen"));
  check(await page.$eval("#peek img.peekimage", (img) => img.dataset.mark === "first" && img.isConnected),
        "the card's picture was replaced by a redraw");
  await page.screenshot({ path: path.join(outDir, "peek-image.png"), fullPage: true });
  await page.click("#peekrelease");
  await page.waitForFunction(() => !document.getElementById("peek").classList.contains("shown"));

  // "Press Firmly" is watched by the bundle's own code, which its stand-in file answers for; run
  // without that file, the firm press gives no haptic and the messages say why.
  await Promise.all([page.waitForResponse((r) => r.url().endsWith("/api/event")),
                     page.click(".row >> text=Press Firmly", { modifiers: ["Alt"] })]);
  check((await harness.screenOf(url)).haptics.length === 0, "a firm press without the stand-in file gave a haptic");
  await page.waitForResponse((r) => r.url().endsWith("/api/screen"));
  check(!(await page.$("#haptics li")), "the page shows a haptic of a firm press without the stand-in file");
  const messages = await page.$$eval("#messages .message", (nodes) => nodes.map((n) => n.textContent));
  check(messages.some((text) => text.includes('holds "standins.plist", which answers only when named') &&
                                text.includes("firm-press watchers")),
        "the messages do not say the stand-in file is unused: " + JSON.stringify(messages));
});

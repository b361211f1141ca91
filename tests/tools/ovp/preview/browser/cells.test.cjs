// Browser test of the library's cells in the web preview: the page header, the developer rows,
// the value row's key bar, the callout dot, the colour swatch and the date picker, on the
// example bundle's Cells page, driven in Debian's chromium through Playwright.
// usage: node cells.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const path = require("node:path");
const harness = require("./harness.cjs");
const { check } = harness;

// The developer services point at nothing that answers, so the test never reaches the network.
harness.run("cells", async ({ page, outDir }) => {
  // The first page opens with its header view: the name large, the second line smaller.
  await page.waitForSelector(".pageheader .hprimary");
  check((await page.textContent(".pageheader .hprimary")) === "Example", "the header's first line is not Example");
  const sizes = await page.$$eval(".pageheader > div", (lines) => lines.map((l) => parseFloat(getComputedStyle(l).fontSize)));
  check(sizes.length === 2 && sizes[0] === 36 && sizes[1] === 17, "header line sizes are " + sizes);

  await page.click(".row >> text=Every cell");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Every cell");
  await page.waitForFunction(() => {
    const first = document.querySelector(".pageheader .hprimary");
    return first && first.textContent === "Cells";
  });

  // Developer rows: styled lines, the round avatar slot and the brand mark.
  const developer = ".row.developer";
  await page.waitForSelector(developer + " .devname");
  check((await page.textContent(developer + " .devname")) === "Ada Example", "the developer's name line is wrong");
  check((await page.$$(developer + " .devline")).length === 2, "the developer row does not show two more lines");
  check(await page.$(developer + " .avatar"), "the developer row has no avatar");
  check(await page.$(developer + " .brand.github"), "the developer row has no GitHub mark");

  // The callout dot blinks in its colour; the swatch shows the title's colour.
  const dot = await page.$eval(".row .calloutdot", (node) => {
    const style = getComputedStyle(node);
    return { colour: style.backgroundColor, animation: style.animationName, duration: style.animationDuration };
  });
  check(dot.colour === "rgb(255, 59, 48)", "the callout dot is " + dot.colour);
  check(dot.animation === "calloutblink" && dot.duration === "0.8s", "the callout dot does not blink: " + JSON.stringify(dot));
  const swatch = await page.$eval(".row .swatch", (node) => getComputedStyle(node).backgroundColor);
  check(swatch === "rgb(52, 199, 89)", "the swatch is " + swatch);

  // The value row: its key bar opens over the focused field, in the row's order.
  const offset = ".row[data-key=offset] input";
  check((await page.inputValue(offset)) === "-2.5", "the value row shows " + (await page.inputValue(offset)));
  await page.focus(offset);
  await page.waitForSelector(".keybar .key");
  const keys = await page.$$eval(".keybar > *", (nodes) => nodes.map((n) => n.textContent));
  check(JSON.stringify(keys) === JSON.stringify(["0.5", "\uFE31", "10", "+/-"]), "the key bar is " + JSON.stringify(keys));
  await page.screenshot({ path: path.join(outDir, "cells-key-bar.png"), fullPage: true });
  await page.click(".keybar .key >> text=+/-");
  await page.waitForFunction((selector) => document.querySelector(selector).value === "2.5", offset);
  await page.click(".keybar .key >> text=0.5");
  await page.waitForFunction((selector) => document.querySelector(selector).value === "2.50.5", offset);
  await page.fill(offset, "7.25");
  await page.press(offset, "Enter");
  await harness.waitForStored(page, '"offset": "7.25"');

  // The date row edits with a picker; Done stores the date as text in the row's pattern.
  const holiday = ".row[data-key=holiday] input";
  await page.focus(holiday);
  await page.waitForSelector(".datepicker input[type=date]");
  await page.fill(".datepicker input[type=date]", "2018-07-03");
  await page.waitForFunction((selector) => document.querySelector(selector).value.startsWith("07/03/2018"), holiday);
  await page.click(".datepicker .done");
  await harness.waitForStored(page, '"holiday": "07/03/2018');
  await page.screenshot({ path: path.join(outDir, "cells-page.png"), fullPage: true });
}, { extra: ["--avatar-server", "http://127.0.0.1:9"] });

// Browser test of media in the web preview, on the example bundle's Media page: a picture
// uploaded through an image row's picker (the Saving alert, the file under the device root, the
// value in the preference panel, the row redrawn with it), the GIF row playing and the video row
// showing its frame with a badge, the in-app browser with its address, the haptic of a firm press, and the image page following the
// wheel and a drag through its gesture recognisers and springing back.
// usage: node media.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const harness = require("./harness.cjs");
const { check } = harness;

// The colour at the middle of a shown picture, as "r,g,b".
async function colourOf(page, selector) {
  return page.$eval(selector, (image) => {
    const canvas = document.createElement("canvas");
    canvas.width = image.naturalWidth;
    canvas.height = image.naturalHeight;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixel = context.getImageData(Math.floor(canvas.width / 2), Math.floor(canvas.height / 2), 1, 1).data;
    return pixel[0] + "," + pixel[1] + "," + pixel[2];
  });
}

async function waitForLoaded(page, selector) {
  await page.waitForFunction((s) => { const i = document.querySelector(s); return i && i.complete && i.naturalWidth > 0; },
                             selector);
}

async function imageView(page) {
  return page.$eval(".interactiveview", (node) => ({
    transform: node.dataset.transform.split(",").map(Number),
    x: Number(node.dataset.centerX), y: Number(node.dataset.centerY),
    restX: Number(node.dataset.restX), restY: Number(node.dataset.restY),
    rest: document.querySelector(".imagestage").dataset.atRest,
  }));
}

const bundle = harness.argument("bundle");
harness.run("media", async ({ page, url, root, outDir }) => {
  await page.click(".row >> text=Pictures and video");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Pictures and video");

  // The GIF row plays: its picture is an animated PNG whose frames the browser shows in turn
  // (seen on the screen: a canvas only ever gets the first frame).
  const gif = ".row[data-image-kind=animated] img.picture";
  await waitForLoaded(page, gif);
  const seen = new Set();
  for (let tries = 0; tries < 40 && seen.size < 3; ++tries) {
    seen.add((await (await page.$(gif)).screenshot()).toString("base64"));
    await page.waitForTimeout(100);
  }
  check(seen.size >= 3, "the GIF row does not play: it showed " + seen.size + " different pictures");

  // The video row shows its frame at one second (green) and the video badge.
  const video = ".row[data-image-kind=video]";
  check(await page.$(video + " .videobadge"), "the video row has no badge");
  await waitForLoaded(page, video + " img.picture");
  const frame = (await colourOf(page, video + " img.picture")).split(",").map(Number);
  check(frame[1] > 150 && frame[0] < 100 && frame[2] < 100, "the video row does not show the frame at one second: " + frame);
  await page.screenshot({ path: path.join(outDir, "media-page.png"), fullPage: true });

  // A tap on the header row opens the picker; the upload is saved under the row's storePath.
  const header = '.row[data-key="headerImage"]';
  check((await page.getAttribute(header, "data-image-kind")) === "placeholder", "the header row does not start empty");
  await page.click(header);
  await page.waitForSelector('#sheet.shown[data-kind="picker"]');
  await page.setInputFiles("#pickfile", { name: "holiday.png", mimeType: "image/png", buffer: harness.tinyPng() });
  await page.waitForSelector("#passing.shown >> text=Saving");
  check(await page.$("#passing.shown .spinner"), "the Saving alert shows no spinner");
  await page.waitForSelector("#sheet:not(.shown)", { state: "attached" });
  const stored = "/var/mobile/Library/Preferences/ExamplePrefs/header.png";
  await harness.waitForStored(page, '"headerImage": "' + stored + '"');
  const file = path.join(root, stored);
  check(fs.existsSync(file) && fs.readFileSync(file).equals(harness.tinyPng()), "the picked picture is not at " + file);
  await page.waitForSelector(header + '[data-image-kind="still"][data-image-path="' + stored + '"] img.picture');
  await waitForLoaded(page, header + " img.picture");
  const shown = await page.$eval(header + " img.picture", (image) => [image.naturalWidth, image.naturalHeight]);
  check(shown[0] === 3 && shown[1] === 2, "the header row does not show the uploaded 3x2 picture: " + shown);

  // The website row opens the in-app browser as a modal sheet with its address; Done closes it.
  await page.click(".row >> text=Website");
  await page.waitForSelector('#sheet.shown[data-kind="browser"] .address >> text=https://example.com/exampleprefs');
  await page.click('#sheet.shown .done');
  await page.waitForSelector("#sheet:not(.shown)", { state: "attached" });

  // A firm press (Alt-click) on the row the bundle watches gives the light haptic tap.
  await page.click(".row >> text=Press Firmly", { modifiers: ["Alt"] });
  await page.waitForSelector('#haptics li[data-name="light"]');
  const notes = await page.$$eval("#messages .message", (nodes) => nodes.map((n) => n.textContent));
  check(!notes.some((text) => text.includes("folder holds")), "the stand-in file in use is called unused: " + notes);

  // A firm press on the picture peeks at it; pressing harder opens the image page.
  await page.click(header, { modifiers: ["Alt"] });
  await page.waitForSelector("#peek.shown");
  await page.click("#peekpop");
  await page.waitForSelector(".imagestage .interactiveview img.picture");
  const rest = await imageView(page);
  check(rest.rest === "true" && rest.transform.join(",") === "1,0,0,1,0,0", "the image page does not start at rest");

  // The wheel pinches: the view grows while the wheel turns, then springs back.
  const box = await harness.boxOf(page, ".imagestage");
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.wheel(0, -300);
  await page.waitForFunction(() => {
    const node = document.querySelector(".interactiveview");
    return node && Number(node.dataset.transform.split(",")[0]) > 1.2;
  });
  await page.screenshot({ path: path.join(outDir, "media-zoomed.png") });
  await page.waitForFunction(() => document.querySelector(".imagestage").dataset.atRest === "true");
  check((await imageView(page)).transform.join(",") === "1,0,0,1,0,0", "the picture does not spring back after the wheel");

  // Shift and the wheel turn it.
  await page.keyboard.down("Shift");
  await page.mouse.wheel(0, 300);
  await page.waitForFunction(() => {
    const node = document.querySelector(".interactiveview");
    return node && Math.abs(Number(node.dataset.transform.split(",")[1])) > 0.2;
  });
  await page.keyboard.up("Shift");
  await page.waitForFunction(() => document.querySelector(".imagestage").dataset.atRest === "true");

  // A drag moves it; letting go brings it back to the middle.
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width / 2 + 60, box.y + box.height / 2 + 40, { steps: 6 });
  await page.waitForFunction((x) => Number(document.querySelector(".interactiveview").dataset.centerX) > x + 20, rest.x);
  const moved = await imageView(page);
  check(moved.rest === "false", "the dragged picture counts as at rest");
  await page.mouse.up();
  await page.waitForFunction(() => document.querySelector(".imagestage").dataset.atRest === "true");
  const back = await imageView(page);
  check(back.x === back.restX && back.y === back.restY && back.transform.join(",") === "1,0,0,1,0,0",
        "the picture does not spring back to the middle of its page: " + JSON.stringify(back));
}, { extra: ["--standins", path.join(bundle, "standins.plist")] });

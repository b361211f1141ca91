// Browser test of the developer rows' avatars in the web preview: with the developer services
// pointed at a local server that answers every avatar with a small PNG, both developer rows of
// the example's Cells page draw their avatar, served by the preview's /api/image, and the
// avatar lands in the cache on the device root; a second preview of the same root draws it
// from the cache without asking the server again.
// usage: node avatars.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const harness = require("./harness.cjs");
const { check } = harness;

const asked = [];
const server = http.createServer((request, response) => {
  asked.push(request.url);
  const png = harness.tinyPng();
  response.writeHead(200, { "Content-Type": "image/png", "Content-Length": png.length });
  response.end(png);
});

// The developer rows of the screen model, once both show a downloaded or cached avatar.
async function developerRows(url) {
  let rows = [];
  for (let tries = 0; tries < 40; ++tries) {
    const screen = await harness.screenOf(url);
    rows = screen.groups.flatMap((group) => group.rows).filter((row) => row.cell && row.cell.draws &&
                                                                    /^developer/.test(row.cell.draws.kind));
    if (rows.length === 2 && rows.every((row) => row.cell.image && row.cell.image.kind === "still")) return rows;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error("the developer rows show no downloaded avatar: " + JSON.stringify(rows.map((row) => row.cell.image)));
}

// The avatars of the Cells page's developer rows: their <img> sources and decoded widths.
async function avatars(page, url) {
  await page.click(".row >> text=Every cell");
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Every cell");
  const rows = await developerRows(url);
  for (const row of rows) {
    check(/^\/var\/mobile\/Library\/Caches\/.+\.png$/.test(row.cell.image.path), "an avatar is not from the cache: " + row.cell.image.path);
  }
  const ids = rows.map((row) => row.cell.image.id);
  await page.waitForFunction((wanted) => {
    const images = [...document.querySelectorAll(".row img.avatar")];
    return wanted.every((id) => images.some((image) => image.getAttribute("src") === "/api/image/" + id &&
                                                   image.complete && image.naturalWidth > 0));
  }, ids);
  return page.$$eval(".row img.avatar", (images) => images.map((image) => ({ src: image.getAttribute("src"), width: image.naturalWidth })));
}

server.listen(0, "127.0.0.1", () => {
  const base = "http://127.0.0.1:" + server.address().port;
  harness.run("avatars", async ({ page, url, root, outDir, browser }) => {
    const shown = await avatars(page, url);
    check(shown.length === 2 && shown.every((image) => /^\/api\/image\/img\d+$/.test(image.src) && image.width > 0),
          "the avatars are not served by the preview: " + JSON.stringify(shown));
    check(asked.some((url) => url.includes("octocat")) && asked.some((url) => url.includes("github")),
          "the server was not asked for both avatars: " + JSON.stringify(asked));
    const cache = path.join(root, "var/mobile/Library/Caches");
    const cached = fs.existsSync(cache) ? fs.readdirSync(cache).filter((name) => name.endsWith(".png")) : [];
    check(cached.length === 2, "the avatars are not cached on the device root: " + JSON.stringify(cached));
    await page.screenshot({ path: path.join(outDir, "avatars.png"), fullPage: true });

    // A preview opened again on the same device root draws them from the cache alone.
    const before = asked.length;
    const again = await harness.startPreview(root, null, ["--avatar-server", base]);
    try {
      const second = await browser.newPage({ viewport: { width: 1100, height: 1000 } });
      second.setDefaultTimeout(10000);
      await second.goto(again.url);
      await second.waitForSelector("body[data-ready=true]");
      const fromCache = await avatars(second, again.url);
      check(fromCache.length === 2 && fromCache.every((image) => image.width > 0), "the cached avatars do not draw: " + JSON.stringify(fromCache));
      check(asked.length === before, "the cached avatars were asked for again: " + JSON.stringify(asked.slice(before)));
    } finally {
      harness.stopPreview(again.child);
      server.close();
    }
  }, { extra: ["--avatar-server", base] });
});

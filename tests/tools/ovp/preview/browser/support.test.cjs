// Browser test of the support rows in the web preview, on the example's Support page over the
// example device's package database: the version row's installed version, the support mail
// draft (recipients, subject, the body with the device block, attachments with sizes and
// types), the tweak list copied and uploaded to a local paste server (the POST in the request
// log, the link on the pasteboard), the respring sheet (the restart in the Restarts panel, and
// the way back to the page), and the update alert with its button against a local version file.
// usage: node support.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const os = require("node:os");
const path = require("node:path");
const harness = require("./harness.cjs");
const { check } = harness;

// The paste service and the version file, on one local server.
const posts = [];
const server = http.createServer((request, response) => {
  let body = "";
  request.setEncoding("utf8");
  request.on("data", (chunk) => { body += chunk; });
  request.on("end", () => {
    if (request.method === "POST" && request.url === "/paste/new") {
      posts.push({ headers: request.headers, body });
      response.writeHead(302, { Location: "/paste/k3x9" });
      response.end();
    } else if (request.url === "/paste/k3x9") {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end("<html><body>a paste</body></html>");
    } else if (request.url === "/version.plist") {
      response.writeHead(200, { "Content-Type": "application/xml" });
      response.end('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' +
                   "<key>Version</key><string>1.10</string></dict></plist>\n");
    } else {
      response.writeHead(404);
      response.end();
    }
  });
});

async function screen(url) { return harness.screenOf(url); }

async function waitForScreen(url, test, what) {
  let last;
  for (let tries = 0; tries < 40; ++tries) {
    last = await screen(url);
    if (test(last)) return last;
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  throw new Error(what + "; the screen is " + JSON.stringify(last).slice(0, 2000));
}

async function openSupport(page) {
  await page.click('#content .row >> text="Support"');
  await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Support");
}

async function pressSheet(page, title) {
  await page.click('#modal.shown .actions button >> text="' + title + '"');
}

server.listen(0, "127.0.0.1", () => {
  const base = "http://127.0.0.1:" + server.address().port;
  // The example's stand-ins, with its update check aimed at the local version file.
  const bundle = harness.argument("bundle");
  const standIns = fs.readFileSync(path.join(bundle, "standins.plist"), "utf8")
    .replace("https://example.com/exampleprefs/version.plist", base + "/version.plist");
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-support-standins-"));
  const standInsFile = path.join(folder, "standins.plist");
  fs.writeFileSync(standInsFile, standIns);

  harness.run("support", async ({ page, url, root, outDir }) => {
    try {
      // A paste server that is no web address is refused before anything is served.
      const refused = require("node:child_process").spawnSync(harness.argument("ovp"),
        ["preview", bundle, "--root", root, "--port", "0", "--paste-server", "ftp://example.com"], { encoding: "utf8", timeout: 20000 });
      check(refused.status !== 0 && refused.stderr.includes("--paste-server ftp://example.com is not an http(s) address"),
            "a paste server that is no web address was taken: " + refused.status + " " + refused.stderr);

      // The device's package database: the example device's status file.
      fs.mkdirSync(path.join(root, "var/lib/dpkg"), { recursive: true });
      fs.copyFileSync(path.join(bundle, "../device/var/lib/dpkg/status"), path.join(root, "var/lib/dpkg/status"));

      // A switch flipped on the first page writes the preference file the mail attaches.
      await page.click("#content .row[data-kind=switch] button.switch");
      for (let tries = 0; tries < 40 && !(await harness.storedText(page)).startsWith("{"); ++tries) await page.waitForTimeout(250);
      const preferences = fs.readFileSync(path.join(root, "var/mobile/Library/Preferences", harness.domain + ".plist"));

      // The version row shows the installed version.
      await openSupport(page);
      const version = '.row[data-cell-class="OvPVersionCell"]';
      await page.waitForFunction((selector) => {
        const detail = document.querySelector(selector + " .detail");
        return detail && detail.textContent === "1.2.0";
      }, version);
      check((await page.textContent(version + " .title")) === "Version", "the version row's title is wrong");

      // The support row opens the mail draft.
      await page.click(".row >> text=Contact the Developer");
      await page.waitForSelector("#sheet.shown .mailbody");
      const mail = (await screen(url)).presented;
      check(mail.kind === "mail", "no mail draft: " + JSON.stringify(mail));
      check(JSON.stringify(mail.to) === JSON.stringify(["developer@example.com"]), "the draft's recipients are " + JSON.stringify(mail.to));
      check(mail.subject === "ExamplePrefs support", "the draft's subject is " + mail.subject);
      check(mail.body.startsWith("\u2014".repeat(27) + "\n\u2014Device Information\u2014\n") &&
            mail.body.includes("\u2014Device Model: iPhone10,3\u2014\n") && mail.body.endsWith("\r\n\n\nWhat happened: "),
            "the draft's body is " + JSON.stringify(mail.body));
      const attachments = mail.attachments.map((a) => a.name + " " + a.type);
      check(JSON.stringify(attachments.slice(0, 2)) === JSON.stringify(["package.log text/x-log", "condensed package.log text/x-log"]),
            "the draft's attachments are " + JSON.stringify(mail.attachments));
      check(mail.attachments.every((a) => a.size > 0), "an attachment is empty: " + JSON.stringify(mail.attachments));
      // The row's own file: its bytes, and a type for an extension the type table does not know.
      check(mail.attachments.length === 3 && mail.attachments[2].name === harness.domain + ".plist" &&
            mail.attachments[2].type === "application/octet-stream" && mail.attachments[2].size === preferences.length,
            "the preference file is not attached as it is: " + JSON.stringify(mail.attachments));
      const shownAttachments = await page.$$eval("#sheet .attachment", (nodes) => nodes.map((n) => n.textContent));
      check(shownAttachments[0] === "package.log (text/x-log, " + mail.attachments[0].size + " bytes)",
            "the sheet shows the attachments as " + JSON.stringify(shownAttachments));
      check((await page.textContent("#sheet .mailbody")).includes("Device Information"), "the sheet does not show the body");
      await page.screenshot({ path: path.join(outDir, "support-mail.png"), fullPage: true });
      await page.click("#sheet button >> text=Cancel");
      await page.waitForFunction(() => !document.getElementById("sheet").classList.contains("shown"));

      // The tweak list row: copy the list, which sends nothing.
      await page.click(".row >> text=Share Tweak List");
      await page.waitForSelector("#modal.shown .actions button >> text=link (ghostbin)");
      const choices = await page.$$eval("#modal .actions button", (buttons) => buttons.map((b) => b.textContent));
      check(JSON.stringify(choices) === JSON.stringify(["Cancel", "link (ghostbin)", "tweak list"]), "the sheet offers " + JSON.stringify(choices));
      await pressSheet(page, "tweak list");
      const copied = await waitForScreen(url, (s) => s.pasteboard.items.length && (s.pasteboard.items[0].text || "").includes("com.example.dockcolor"),
                                         "the tweak list is not on the pasteboard");
      const list = copied.pasteboard.items[0].text;
      check(!list.includes("mobilesubstrate") && !list.includes("profile.d"), "the list is not the condensed one: " + list);
      check(posts.length === 0, "copying the list sent something");
      await page.waitForSelector("#pasteboard .pastetext >> text=com.example.dockcolor");

      // Upload it: the POST goes to the paste server and the link lands on the pasteboard.
      await page.click(".row >> text=Share Tweak List");
      await pressSheet(page, "link (ghostbin)");
      await page.waitForSelector("#modal.shown .actions button >> text=Open Link");
      check(posts.length === 1, "the paste server got " + posts.length + " posts");
      const form = new URLSearchParams(posts[0].body);
      check(form.get("text") === list && form.get("expire") === "15d" && form.get("lang") === "text",
            "the paste server got " + posts[0].body);
      check(posts[0].headers["content-type"] === "application/x-www-form-urlencoded" &&
            Number(posts[0].headers["content-length"]) === Buffer.byteLength(posts[0].body), "the post's headers are wrong");
      const link = base + "/paste/k3x9";
      const linked = await waitForScreen(url, (s) => s.pasteboard.items.length && s.pasteboard.items[0].text === link,
                                         "the paste link is not on the pasteboard");
      check(linked.requests.some((r) => r.method === "POST" && r.url === base + "/paste/new"),
            "the request log has no POST: " + JSON.stringify(linked.requests));
      await page.waitForSelector("#requests li >> text=POST " + base + "/paste/new");
      await page.waitForSelector("#pasteboard .pastetext >> text=" + link);
      await page.screenshot({ path: path.join(outDir, "support-paste.png"), fullPage: true });
      await pressSheet(page, "Open Link");
      await page.waitForSelector("#sheet.shown .address >> text=" + link);
      await page.click("#sheet button >> text=Done");
      await page.waitForFunction(() => !document.getElementById("sheet").classList.contains("shown"));

      // The update alert: the version file publishes 1.10 over the installed 1.2.0.
      await page.click(".row >> text=Check for Updates");
      await page.waitForSelector("#modal.shown .atitle >> text=Update Available");
      check((await page.textContent("#modal .amessage")) === "A new version is available", "the update alert's message is wrong");
      const buttons = await page.$$eval("#modal .actions button", (nodes) => nodes.map((b) => b.textContent));
      check(JSON.stringify(buttons) === JSON.stringify(["OK", "Update Now"]), "the update alert offers " + JSON.stringify(buttons));
      await page.screenshot({ path: path.join(outDir, "support-update.png"), fullPage: true });
      await pressSheet(page, "OK");
      await page.waitForFunction(() => !document.getElementById("modal").classList.contains("shown"));

      // Respring: the restart without return ends on the first page.
      await page.click('.row >> text="Respring"');
      await page.waitForSelector("#modal.shown .amessage >> text=Are you sure you want to respring?");
      await pressSheet(page, "Respring");
      await page.waitForSelector("#restarts li >> text=home screen restart (RestartRenderServer)");
      await page.waitForFunction(() => document.getElementById("navtitle").textContent !== "Support");
      let shown = await screen(url);
      check(shown.restarts.length === 1 && shown.restarts[0].options === 4 && shown.restarts[0].target === null,
            "the restart is " + JSON.stringify(shown.restarts));
      check(shown.navigation.depth === 1, "the restart did not start on the first page");

      // And with return: the restart opens the Support page again.
      await openSupport(page);
      await page.click('.row >> text="Respring"');
      await pressSheet(page, "Respring & Return");
      await page.waitForSelector("#restarts li >> text=then open");
      shown = await waitForScreen(url, (s) => s.restarts.length === 2 && s.navigation && s.navigation.title === "Support",
                                  "the restart did not return to the Support page");
      check(shown.restarts[1].target === "prefs:root=ExamplePrefs&path=support", "the restart's target is " + shown.restarts[1].target);
      await page.waitForFunction(() => document.getElementById("navtitle").textContent === "Support");
      await page.waitForSelector('.row[data-cell-class="OvPVersionCell"] .detail >> text=1.2.0');
      await page.screenshot({ path: path.join(outDir, "support-respring.png"), fullPage: true });
    } finally {
      server.close();
      fs.rmSync(folder, { recursive: true, force: true });
    }
  }, { extra: ["--paste-server", base, "--standins", standInsFile] });
});

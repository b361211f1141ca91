// Browser test of the backup pages in the web preview, on the example bundle's Backups page:
// the create prompt with its dated name, an import of a share string put on the pasteboard
// from the panel, the backup's own page with its picture and share sheet, a restore that
// changes the preference file and the settings page under it, and a delete through the
// swipe-to-delete control (the list's locked rows and its "No Backups Found" row offer none; the
// last backup deleted, that row shows again).
// usage: node backups.test.cjs --ovp BINARY --bundle FOLDER --out FOLDER
"use strict";

const { execFileSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const harness = require("./harness.cjs");
const { argument, check, domain, screenOf, tinyPng } = harness;

// Every file under a folder, as paths relative to it.
function filesUnder(folder) {
  const found = [];
  const walk = (dir) => {
    for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
      const full = path.join(dir, entry.name);
      if (entry.isDirectory()) walk(full);
      else found.push(path.relative(folder, full));
    }
  };
  walk(folder);
  return found;
}

// A share string of settings the page does not hold yet, with a picture, made by `ovp share`.
function makeShareString() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "ovp-backups-share-"));
  try {
    fs.writeFileSync(path.join(work, "settings.plist"),
                     '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>' +
                     "<key>enabled</key><true/><key>greeting</key><string>Imported greeting</string>" +
                     "</dict></plist>\n");
    fs.writeFileSync(path.join(work, "picture.png"), tinyPng());
    return execFileSync(argument("ovp"), ["share", "encode", "--name", "Shared", "--bundle", domain,
                                          "--plist", path.join(work, "settings.plist"),
                                          "--image", path.join(work, "picture.png")], { encoding: "utf8" }).trim();
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }
}

const rowTitled = (title) => '.row:has(> .title:text-is("' + title + '"))';

async function waitForTitle(page, title) {
  await page.waitForFunction((text) => document.getElementById("navtitle").textContent === text, title);
}

// Waits for the preview's answer to the event a click sends.
async function clickAndWait(page, selector) {
  await Promise.all([page.waitForResponse((r) => r.url().endsWith("/api/event")), page.click(selector)]);
}

harness.run("backups", async ({ page, url, root, outDir }) => {
  const shareString = makeShareString();
  const preferenceFile = path.join(root, "var/mobile/Library/Preferences", domain + ".plist");

  // Something to back up: the greeting typed on the settings page.
  const greeting = ".row[data-key=greeting] input";
  await page.fill(greeting, "Typed greeting");
  await page.press(greeting, "Enter");
  await harness.waitForStored(page, '"greeting": "Typed greeting"');

  await page.click(rowTitled("Backups"));
  await waitForTitle(page, "Backups");
  await page.waitForSelector(rowTitled("No Backups Found"));
  check(!(await page.$(rowTitled("No Backups Found") + " .deletehandle")), "the \"No Backups Found\" row offers Delete");
  // The list's buttons are locked rows: no delete control on them.
  for (const button of ["Create New Backup", "Import From Pasteboard", "Restore Defaults Settings"]) {
    check(await page.$(rowTitled(button)), "the backup list has no \"" + button + "\" row");
    check(!(await page.$(rowTitled(button) + " .deletehandle")), "the locked \"" + button + "\" row offers Delete");
  }

  // The create prompt offers a name with the date; the typed name is the one stored.
  await page.click(rowTitled("Create New Backup"));
  await page.waitForSelector("#modal.shown .fields input");
  const offered = await page.inputValue("#modal .fields input");
  check(/^Backup \(.*\d.*\)$/.test(offered), "the create prompt offers \"" + offered + "\", not a dated name");
  await page.screenshot({ path: path.join(outDir, "backups-create-prompt.png"), fullPage: true });
  await page.fill("#modal .fields input", "Mine");
  await Promise.all([page.waitForResponse((r) => r.url().endsWith("/api/event")), page.press("#modal .fields input", "Tab")]);
  await page.click('#modal .actions button:text-is("Create Backup")');
  await page.waitForSelector(rowTitled("Mine") + ".deletable");
  check(!(await page.$(rowTitled("No Backups Found"))), "\"No Backups Found\" still shows beside a backup");
  const mine = filesUnder(root).find((file) => file.endsWith("/Mine.plist"));
  check(mine, "no Mine.plist was written: " + filesUnder(root).join(", "));
  check(fs.readFileSync(path.join(root, mine), "utf8").includes("Typed greeting"), "Mine.plist lacks the settings");

  // Import: the share string goes on the pasteboard from the panel, then the list imports it.
  await page.fill("#pastetext", shareString);
  await clickAndWait(page, "#pasteput");
  await page.waitForSelector("#pasteboard .pastetext");
  await page.click(rowTitled("Import From Pasteboard"));
  await page.waitForSelector(rowTitled("Shared") + ".deletable");
  await page.screenshot({ path: path.join(outDir, "backups-list.png"), fullPage: true });
  const deletable = await page.$$eval(".row.deletable .title", (titles) => titles.map((t) => t.textContent));
  check(JSON.stringify(deletable) === JSON.stringify(["Mine", "Shared"]),
        "the deletable rows are " + JSON.stringify(deletable) + ", not the two backups");

  // The backup's page: its picture, name, path and actions.
  await page.click(rowTitled("Shared"));
  await page.waitForSelector(rowTitled("Restore Backup"));
  const screen = await screenOf(url);
  check(screen.pageClass === "OvPBackupItemView", "the backup opened " + screen.pageClass);
  const rows = screen.groups.flatMap((group) => group.rows);
  // The picture row shows the imported picture: the 3 x 2 one the share string carried.
  const picture = rows.find((row) => row.cellClass === "OvPImageCell");
  const shown = picture && picture.cell.image;
  check(shown && shown.kind === "still" && shown.width === 3 && shown.height === 2 && /\/Shared\.png$/.test(shown.path),
        "the backup's page does not show the imported picture: " + JSON.stringify(picture));
  check(fs.existsSync(path.join(root, shown.path)), "the picture " + shown.path + " is not on the device root");
  check((await page.inputValue(".row[data-kind=text] input")) === "Shared", "the name row does not show Shared");
  check(rows.some((row) => (row.title || "").endsWith("/Shared.plist") && row.lines === 0), "the path row is missing");
  const wrapped = await page.$$eval(".row .title.wrapped", (titles) => titles.map((t) => t.textContent));
  check(wrapped.some((text) => text.endsWith("/Shared.plist")), "the path row's title does not wrap: " + wrapped);
  check(rows.every((row) => !row.deletable), "a row of the backup's page offers Delete");
  await page.screenshot({ path: path.join(outDir, "backups-item.png"), fullPage: true });

  // The share sheet carries the share string as its one text.
  await page.click(rowTitled("Share Backup"));
  await page.waitForSelector("#sheet.shown[data-kind=share]");
  const shared = (await screenOf(url)).presented;
  check(shared.items.length === 1 && shared.items[0].text === shareString, "the share sheet does not carry the share string");
  check(shared.excluded.some((type) => /AssignToContact/.test(type)), "the share sheet does not exclude contacts");
  await page.screenshot({ path: path.join(outDir, "backups-share.png"), fullPage: true });
  await clickAndWait(page, "#sheet button.cancel");
  await page.waitForSelector("#sheet:not(.shown)", { state: "attached" });

  // Restore: the question, then the settings and the notification the pages hear.
  await page.click(rowTitled("Restore Backup"));
  await page.waitForSelector('#modal.shown .actions button:text-is("Restore")');
  await page.click('#modal .actions button:text-is("Restore")');
  await harness.waitForStored(page, '"greeting": "Imported greeting"');
  check(fs.readFileSync(preferenceFile, "utf8").includes("Imported greeting"), "the preference file was not restored");
  await page.waitForSelector('#notifications li[data-name="kOvPReloadSettings"]');
  check((await page.textContent('#notifications li[data-name="kOvPReloadSettings"]')).includes("in-process"),
        "the reload notification is not shown as in-process");

  // The settings page under the list shows the restored value.
  await clickAndWait(page, "#back");
  await waitForTitle(page, "Backups");
  await clickAndWait(page, "#back");
  await waitForTitle(page, "Example");
  await page.waitForFunction((selector) => document.querySelector(selector).value === "Imported greeting", greeting);
  await page.screenshot({ path: path.join(outDir, "backups-restored-root.png"), fullPage: true });

  // Delete by swipe: the minus handle reveals Delete, which removes the backup and its row.
  await page.click(rowTitled("Backups"));
  await page.waitForSelector(rowTitled("Mine") + ".deletable");
  await page.click(rowTitled("Mine") + " .deletehandle");
  await page.waitForSelector(rowTitled("Mine") + ".swiped .deleteconfirm");
  await page.screenshot({ path: path.join(outDir, "backups-delete-control.png"), fullPage: true });
  await clickAndWait(page, rowTitled("Mine") + " .deleteconfirm");
  await page.waitForSelector(rowTitled("Mine"), { state: "detached" });
  check(!fs.existsSync(path.join(root, mine)), "Mine.plist is still there after Delete");
  check(await page.$(rowTitled("Shared")), "deleting Mine took Shared with it");
  // A locked row refuses the event itself, whatever the page draws.
  const list = await screenOf(url);
  const create = list.groups.flatMap((group) => group.rows).find((row) => row.title === "Create New Backup");
  const refused = await harness.requestWithBody(url + "api/event", "POST", { "Content-Type": "application/json" },
                                                JSON.stringify({ type: "delete", section: create.section, row: create.row }));
  check(JSON.parse(refused.text).ok === false, "a delete of the locked Create row was not refused");
  check(await page.$(rowTitled("Create New Backup")), "the locked Create row was deleted");

  // The last backup deleted, the list says it has none again, with no delete control on that.
  await page.click(rowTitled("Shared") + " .deletehandle");
  await clickAndWait(page, rowTitled("Shared") + " .deleteconfirm");
  await page.waitForSelector(rowTitled("No Backups Found"));
  check(!(await page.$(rowTitled("Shared"))), "Shared still shows after Delete");
  check(!(await page.$(".row.deletable")), "a row of the emptied list offers Delete");
  const emptied = (await screenOf(url)).groups;
  const last = emptied[emptied.length - 1];
  check(last.header === "Existing Backups" && last.rows.length === 1 && last.rows[0].title === "No Backups Found" &&
        last.rows[0].deletable === false, "the emptied list ends with " + JSON.stringify(last));
  await page.screenshot({ path: path.join(outDir, "backups-emptied.png"), fullPage: true });
});

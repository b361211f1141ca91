// The preview page's script: draws the screen JSON of /api/screen as the Settings app would,
// sends each act to /api/event, and asks for the screen a few times a second so that what the
// run loop does later (a debounced notification, a deferred step) shows without an act. It
// redraws only when the screen changed, and never under a field that is being typed into.
"use strict";
let lastText = "";
// The row (or group, with row null) a search result opened; marked until the next act.
let revealed = null;
let busy = false;
// Requests are numbered so that a slow answer never draws over a newer one.
let requested = 0;
let drawn = 0;

function el(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined && text !== null) node.textContent = text;
  return node;
}

async function send(event) {
  busy = true;
  revealed = null;
  const number = ++requested;
  try {
    const response = await fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
                                                 body: JSON.stringify(event) });
    const screen = await response.json();
    if (!screen.ok && screen.error) console.warn("preview:", screen.error);
    show(screen, true, number);
    if (screen.passed && typeof showPassing === "function") showPassing(screen.passed);
    return screen;
  } catch (failure) {
    console.warn("preview: the server did not answer", failure);
  } finally {
    busy = false;
  }
}

function rowEvent(type, row, extra) {
  return Object.assign({ type: type, section: row.section, row: row.row }, extra || {});
}

// A picture the screen names by id, served by /api/image/ID.
function picture(id, className) {
  const image = el("img", className);
  image.src = "/api/image/" + encodeURIComponent(id);
  image.alt = "";
  return image;
}

function readAsBase64(file) {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result).replace(/^data:[^,]*,/, ""));
    reader.onerror = () => reject(reader.error);
    reader.readAsDataURL(file);
  });
}

function drawSlider(node, row) {
  if (row.minimumImage) node.appendChild(picture(row.minimumImage, "sliderimage"));
  const slider = el("input");
  slider.type = "range";
  // The step first: a value set under the default step of 1 would be rounded. A segmented
  // slider moves in its segments.
  const span = row.max > row.min ? row.max - row.min : 1;
  slider.step = row.segmentCount > 0 ? span / row.segmentCount : span / 100;
  slider.min = row.min; slider.max = row.max; slider.value = row.value;
  slider.disabled = !row.enabled;
  slider.addEventListener("click", (e) => e.stopPropagation());
  slider.addEventListener("change", () => send(rowEvent("slider", row, { value: Number(slider.value) })));
  node.appendChild(slider);
  if (row.maximumImage) node.appendChild(picture(row.maximumImage, "sliderimage"));
  if (row.showValue) node.appendChild(el("span", "value", Number(row.value).toFixed(2)));
}

function drawRow(row, inert) {
  const node = el("div", "row");
  node.dataset.section = row.section;
  node.dataset.row = row.row;
  node.dataset.kind = row.kind;
  if (row.cellType) node.dataset.cellType = row.cellType;
  if (row.key) node.dataset.key = row.key;
  if (revealed && revealed.section === row.section && revealed.row === row.row) {
    node.classList.add("revealed");
    node.dataset.revealed = "true";
  }
  if (row.height && row.height !== 44) node.style.minHeight = row.height + "px";
  if (!row.enabled) node.classList.add("disabled");
  // White is the standard cell; leaving it to the style lets the dark appearance draw it.
  if (row.background && row.background.toLowerCase() !== "#ffffff") node.style.background = row.background;
  if (row.imageId) node.appendChild(picture(row.imageId, "icon"));
  else if (row.image) node.appendChild(el("div", "icon"));
  // A segment row's control spans the cell; its label is not shown, as on the device.
  if (row.kind !== "segment") {
    const title = el("div", "title", row.title);
    if (row.textColor && row.textColor !== "#000000") title.style.color = row.textColor;
    if (row.alignment) title.style.textAlign = row.alignment;
    if (row.lines !== undefined && row.lines !== 1) wrapTitle(title, row.lines);
    node.appendChild(title);
  }
  if (row.kind === "switch") {
    const toggle = el("button", "switch" + (row.on ? " on" : ""));
    toggle.setAttribute("role", "switch");
    toggle.setAttribute("aria-checked", row.on ? "true" : "false");
    toggle.setAttribute("aria-label", row.title || "switch");
    if (row.onTint) toggle.style.setProperty("--switch", row.onTint);
    toggle.disabled = !row.enabled || inert;
    toggle.addEventListener("click", (e) => { e.stopPropagation(); send(rowEvent("switch", row)); });
    node.appendChild(toggle);
  } else if (row.kind === "slider") {
    drawSlider(node, row);
  } else if (row.kind === "segment") {
    const bar = el("div", "segments");
    row.segments.forEach((segment, index) => {
      const button = el("button", index === row.selected ? "selected" : "", segment);
      button.disabled = !row.enabled || inert;
      button.addEventListener("click", (e) => { e.stopPropagation(); send(rowEvent("segment", row, { index: index })); });
      bar.appendChild(button);
    });
    node.appendChild(bar);
  } else if (row.kind === "text") {
    const field = el("input");
    field.type = "text";
    field.value = row.text;
    if (row.placeholder) field.placeholder = row.placeholder;
    field.disabled = !row.enabled || inert;
    field.setAttribute("aria-label", row.title || "text");
    field.addEventListener("click", (e) => e.stopPropagation());
    field.addEventListener("keydown", (e) => { if (e.key === "Enter") field.blur(); });
    field.addEventListener("change", () => send(rowEvent("text", row, { text: field.value })));
    node.appendChild(field);
  } else {
    if (row.detail) node.appendChild(el("div", "detail", row.detail));
  }
  if (row.accessory === "disclosure") node.appendChild(el("span", "chevron"));
  if (row.accessory === "checkmark") node.appendChild(el("span", "check"));
  if (typeof drawRowFonts === "function") drawRowFonts(node, row);
  if (inert) return node;
  if (row.deletable) drawDeleteControl(node, row);
  if (row.kind === "plain" || row.kind === "missing") {
    const still = ["PSStaticTextCell", "PSTitleValueCell", "PSGroupCell"].includes(row.cellType);
    if (row.enabled && !still) node.classList.add("tappable");
    node.addEventListener("click", (e) => send(rowEvent(e.altKey ? "firmPress" : "tap", row)));
  }
  node.addEventListener("contextmenu", (e) => { e.preventDefault(); send(rowEvent("longPress", row)); });
  drawLibraryCell(node, row, false);
  return node;
}

// The library's own cells: what the screen's row.cell says they draw besides the platform's
// parts (PreviewCells): developer lines with avatar and brand mark, the callout dot, the colour
// swatch, and the key bar and date picker that open over a focused field.
function brandMark(brand) {
  const mark = el("span", "brand " + brand);
  mark.setAttribute("aria-label", brand);
  return mark;
}

function avatar(image, size) {
  const node = image && image.id && typeof picture === "function" ? picture(image.id, "avatar") : el("div", "avatar empty");
  node.style.width = size + "px";
  node.style.height = size + "px";
  return node;
}

function styledLine(line, className) {
  const node = el("div", className, line.text);
  if (line.size) node.style.fontSize = line.size + "px";
  if (line.color) node.style.color = line.color;
  if (line.alpha !== undefined && line.alpha < 1) node.style.opacity = line.alpha;
  return node;
}

// Where the page keeps the field a key bar or picker belongs to while it is open.
let openTool = null;

function closeTool() {
  if (openTool) openTool.remove();
  openTool = null;
}

function keyBar(row, field) {
  const bar = el("div", "keybar");
  bar.dataset.section = row.section;
  bar.dataset.row = row.row;
  row.cell.accessoryKeys.forEach((title, index) => {
    const separator = title === "\uFE31";
    const key = el(separator ? "span" : "button", separator ? "keyspace" : "key", title);
    if (!separator) {
      // The field keeps the focus (and its caret) while a key is pressed.
      key.addEventListener("mousedown", (e) => e.preventDefault());
      key.addEventListener("click", async (e) => {
        e.stopPropagation();
        const answer = await send(rowEvent("accessoryKey", row, {
          index: index, text: field.value, cursor: field.selectionStart !== null ? field.selectionStart : field.value.length }));
        const shown = answer && findRow(answer, row.section, row.row);
        if (shown && typeof shown.text === "string") {
          field.value = shown.text;
          const caret = typeof answer.caret === "number" ? answer.caret : field.value.length;
          field.setSelectionRange(caret, caret);
        }
      });
    }
    bar.appendChild(key);
  });
  return bar;
}

function datePicker(row, field) {
  const draws = row.cell.draws;
  const panel = el("div", "datepicker");
  panel.dataset.section = row.section;
  panel.dataset.row = row.row;
  const input = el("input");
  input.type = draws.mode === "time" ? "time" : draws.mode === "dateAndTime" ? "datetime-local" : draws.mode === "timer" ? "time" : "date";
  const when = new Date(draws.date * 1000);
  const pad = (n) => String(n).padStart(2, "0");
  const day = when.getFullYear() + "-" + pad(when.getMonth() + 1) + "-" + pad(when.getDate());
  const time = pad(when.getHours()) + ":" + pad(when.getMinutes());
  input.value = input.type === "date" ? day : input.type === "time" ? time : day + "T" + time;
  input.setAttribute("aria-label", "date picker");
  const picked = async () => {
    let seconds;
    if (input.type === "time") {
      const [hours, minutes] = input.value.split(":").map(Number);
      const picked = new Date(when.getTime());
      picked.setHours(hours, minutes, 0, 0);
      seconds = picked.getTime() / 1000;
    } else {
      seconds = new Date(input.type === "date" ? input.value + "T00:00" : input.value).getTime() / 1000;
    }
    if (!Number.isFinite(seconds)) return;
    const answer = await send(rowEvent("datePicked", row, { date: seconds }));
    const shown = answer && findRow(answer, row.section, row.row);
    if (shown && typeof shown.text === "string") field.value = shown.text;
  };
  input.addEventListener("change", picked);
  const done = el("button", "done", "Done");
  done.addEventListener("mousedown", (e) => e.preventDefault());
  done.addEventListener("click", async (e) => {
    e.stopPropagation();
    closeTool();
    field.blur();
    await send(rowEvent("dateDone", row));
  });
  const bar = el("div", "pickerbar");
  bar.appendChild(done);
  panel.appendChild(bar);
  panel.appendChild(input);
  return panel;
}

function findRow(screen, section, number) {
  for (const group of screen.groups || []) {
    for (const row of group.rows) if (row.section === section && row.row === number) return row;
  }
  return null;
}

function drawLibraryCell(node, row, inert) {
  const cell = row.cell;
  if (!cell) return;
  if (cell.class) node.dataset.cellClass = cell.class;
  if (typeof drawMediaCell === "function") drawMediaCell(node, row);
  const draws = cell.draws;
  const title = node.querySelector(".title");
  if (draws && draws.kind === "developer") {
    if (title) title.remove();
    node.classList.add("developer");
    const lines = el("div", "devlines");
    draws.lines.forEach((line, index) => lines.appendChild(styledLine(line, index === 0 ? "devname" : "devline")));
    node.insertBefore(lines, node.firstChild);
    node.insertBefore(avatar(cell.image, 60), node.firstChild);
    if (draws.brand) node.appendChild(brandMark(draws.brand));
  } else if (draws && draws.kind === "developerModern") {
    const icon = node.querySelector(".icon");
    if (icon) icon.remove();
    node.insertBefore(avatar(cell.image, draws.imageSize || 29), node.firstChild);
    node.appendChild(brandMark(draws.brand));
  } else if (draws && draws.kind === "callout") {
    const dot = el("span", "calloutdot");
    dot.style.background = draws.color || "var(--tint)";
    dot.style.animationDuration = draws.speed + "s";
    node.appendChild(dot);
  } else if (draws && draws.kind === "swatch") {
    if (title) title.remove();
    const swatch = el("div", "swatch");
    swatch.style.background = draws.color || "transparent";
    if (draws.alpha !== undefined) swatch.style.opacity = Math.max(draws.alpha, 0.05);
    swatch.setAttribute("aria-label", draws.color || "no colour");
    node.appendChild(swatch);
  } else if (draws && draws.kind === "choiceSwatch") {
    drawChoiceSwatch(node, draws);
  }
  const field = node.querySelector("input[type=text]");
  if (!field || inert) return;
  const hasKeys = cell.accessoryKeys && cell.accessoryKeys.length > 0;
  const picks = draws && draws.kind === "datePicker";
  if (!hasKeys && !picks) return;
  field.addEventListener("focus", () => {
    closeTool();
    openTool = picks ? datePicker(row, field) : keyBar(row, field);
    // The bar sits right above the field, as above the keyboard.
    node.parentNode.insertBefore(openTool, node);
  });
  field.addEventListener("blur", () => { if (!picks) closeTool(); });
}

// The page's header view, above its groups.
function headerNode(header) {
  const node = el("div", "pageheader");
  node.style.minHeight = header.height + "px";
  header.lines.forEach((text, index) => {
    const style = (header.styles || [])[index];
    node.appendChild(styledLine(style || { text: text }, index === 0 ? "hprimary" : "hsecondary"));
  });
  return node;
}


function drawBar(container, items, side) {
  container.replaceChildren();
  items.forEach((item) => {
    const button = el("button", "barbutton", item.title !== null ? item.title : (item.image ? "\u25A1" : "\u2026"));
    button.disabled = !item.enabled;
    if (item.tint) button.style.color = item.tint;
    button.addEventListener("click", () => send({ type: "bar", side: side, index: item.index }));
    container.appendChild(button);
  });
}

// A page's groups (the screen's page, a presented page, a peek's page) into the container.
function drawGroups(container, groups, inert) {
  container.replaceChildren();
  groups.forEach((group) => {
    const node = el("div", "group");
    node.dataset.section = group.section;
    if (!inert && container.id === "content" && revealed && revealed.row === null && revealed.section === group.section) {
      node.dataset.revealed = "true";
    }
    if (group.headerView) node.appendChild(headerViewNode(group, inert));  // peek.js
    else node.appendChild(group.header ? el("div", "header", group.header) : el("div", "nohead"));
    if (group.rows.length) {
      const rows = el("div", "rows");
      group.rows.forEach((row) => rows.appendChild(drawRow(row, inert)));
      node.appendChild(rows);
    }
    if (group.footer) {
      const footer = el("div", "footer", group.footer);
      if (group.footerAlignment) footer.style.textAlign = group.footerAlignment;
      node.appendChild(footer);
    }
    container.appendChild(node);
  });
}

function drawNavigation(nav, left, title, right) {
  title.textContent = nav.title || "";
  drawBar(left, nav.left, "left");
  if (nav.back !== null) {
    const back = el("button", "back", nav.back);
    back.addEventListener("click", () => send({ type: "back" }));
    left.prepend(back);
  }
  drawBar(right, nav.right, "right");
}

function activityName(type) {
  return type.replace(/^com\.apple\.UIKit\.activity\./, "").replace(/([a-z])([A-Z])/g, "$1 $2");
}

function sheetButton(text, event, className) {
  const button = el("button", className || "", text);
  button.addEventListener("click", () => send(event));
  return button;
}

function field(label, value) {
  const line = el("div", "field");
  line.appendChild(el("span", "label", label));
  line.appendChild(el("span", "text", value));
  return line;
}

// A presented controller other than an alert: the share sheet, the picker, the browser, the
// mail draft, the player, a presented page; drawn over the page and taking the input.
function drawSheet(container, presented, inert) {
  container.replaceChildren();
  container.dataset.kind = presented.kind;
  const card = el("div", "card");
  container.appendChild(card);
  const head = el("div", "sheethead");
  card.appendChild(head);
  const body = el("div", "sheetbody");
  card.appendChild(body);
  const done = (text) => { if (!inert) head.appendChild(sheetButton(text || "Done", { type: "done" }, "done")); };
  if (presented.kind === "share") {
    head.appendChild(el("div", "sheettitle", "Share"));
    const items = el("div", "items");
    presented.items.forEach((item) => {
      const node = el("div", "item " + item.kind);
      if (item.kind === "image") node.appendChild(picture(item.image, "thumb"));
      else node.textContent = item.text !== undefined ? item.text : item.kind;
      items.appendChild(node);
    });
    body.appendChild(items);
    const activities = el("div", "activities");
    presented.activities.forEach((type) => {
      const button = sheetButton(activityName(type), { type: "share", activity: type }, "activity");
      button.dataset.activity = type;
      button.disabled = inert;
      activities.appendChild(button);
    });
    body.appendChild(activities);
    if (presented.excluded.length) body.appendChild(el("div", "note", "Excluded: " + presented.excluded.map(activityName).join(", ")));
    if (!inert) body.appendChild(sheetButton("Cancel", { type: "share", cancel: true }, "cancel"));
  } else if (presented.kind === "picker") {
    head.appendChild(el("div", "sheettitle", presented.source === "camera" ? "Camera" : "Photos"));
    body.appendChild(el("div", "note", "Offers: " + presented.mediaTypes.join(", ")));
    if (!inert) {
      const chooser = el("input");
      chooser.type = "file";
      chooser.id = "pickfile";
      chooser.accept = presented.mediaTypes.map((t) => t === "public.image" ? "image/*" : "video/*").join(",");
      chooser.addEventListener("change", async () => {
        const file = chooser.files[0];
        if (file) send({ type: "pick", name: file.name, data: await readAsBase64(file) });
      });
      body.appendChild(chooser);
      body.appendChild(sheetButton("Cancel", { type: "pick", cancel: true }, "cancel"));
    }
  } else if (presented.kind === "browser") {
    done(presented.done);
    head.appendChild(el("div", "sheettitle address", presented.url || ""));
    body.appendChild(el("div", "note", "The in-app browser opens this address; the preview does not load it."));
  } else if (presented.kind === "mail") {
    if (!inert) head.appendChild(sheetButton("Cancel", { type: "mail", action: "cancel" }, "cancel"));
    head.appendChild(el("div", "sheettitle", presented.subject || "New Message"));
    if (!inert) head.appendChild(sheetButton("Send", { type: "mail", action: "send" }, "send"));
    body.appendChild(field("To:", presented.to.join(", ")));
    if (presented.cc.length) body.appendChild(field("Cc:", presented.cc.join(", ")));
    if (presented.bcc.length) body.appendChild(field("Bcc:", presented.bcc.join(", ")));
    body.appendChild(field("Subject:", presented.subject));
    body.appendChild(el("div", "mailbody", presented.body));
    presented.attachments.forEach((a) => body.appendChild(el("div", "attachment", a.name + " (" + a.type + ", " + a.size + " bytes)")));
    if (!inert) body.appendChild(sheetButton("Save Draft", { type: "mail", action: "save" }, "save"));
  } else if (presented.kind === "player") {
    done("Done");
    head.appendChild(el("div", "sheettitle", "Video"));
    body.appendChild(el("div", "note", (presented.playing ? "Playing " : "Paused: ") + (presented.url || "no item")));
  } else if (presented.kind === "page" && presented.groups) {
    const left = el("div", "side left"), title = el("div", "sheettitle"), right = el("div", "side right");
    head.append(left, title, right);
    drawNavigation(presented.navigation, left, title, right);
    if (!inert && !presented.navigation.left.length && presented.navigation.back === null) {
      left.appendChild(sheetButton("Close", { type: "done" }, "done"));
    }
    const groups = el("div", "groups");
    drawGroups(groups, presented.groups, inert);
    body.appendChild(groups);
  } else {
    done("Close");
    head.appendChild(el("div", "sheettitle", presented.title || presented["class"]));
    body.appendChild(el("div", "note", presented["class"]));
  }
}

function drawAlert(alert) {
  const modal = document.getElementById("modal");
  modal.className = alert ? "shown " + alert.style : "";
  if (!alert) return;
  modal.querySelector(".atitle").textContent = alert.title || "";
  modal.querySelector(".amessage").textContent = alert.message || "";
  const fields = modal.querySelector(".fields");
  fields.replaceChildren();
  alert.textFields.forEach((field, index) => {
    const input = el("input");
    input.type = field.secure ? "password" : "text";
    input.value = field.text;
    if (field.placeholder) input.placeholder = field.placeholder;
    input.addEventListener("change", () => send({ type: "alertText", index: index, text: input.value }));
    fields.appendChild(input);
  });
  const content = modal.querySelector(".acontent");
  content.replaceChildren();
  if (alert.content && alert.content.spinner) content.appendChild(el("div", "spinner"));
  if (alert.content) alert.content.labels.forEach((text) => content.appendChild(el("div", "alabel", text)));
  const actions = modal.querySelector(".actions");
  actions.replaceChildren();
  alert.actions.forEach((action) => {
    const button = el("button", action.style, action.title);
    button.disabled = !action.enabled;
    button.addEventListener("click", () => send({ type: "alert", index: action.index }));
    actions.appendChild(button);
  });
}

function drawScreen(screen) {
  const nav = screen.navigation || { title: null, tint: null, left: [], right: [], back: null };
  document.documentElement.style.setProperty("--tint", nav.tint || "#007aff");
  drawNavigation(nav, document.getElementById("navleft"), document.getElementById("navtitle"),
                 document.getElementById("navright"));
  const back = document.querySelector("#navleft .back");
  if (back) back.id = "back";
  const content = document.getElementById("content");
  const scroll = content.scrollTop;
  drawGroups(content, screen.groups, false);
  if (screen.header) content.prepend(headerNode(screen.header));
  if (screen.page) drawPeekPage(content, screen.page);  // an opened preview page (peek.js)
  if (screen.imagePage && typeof drawImagePage === "function") drawImagePage(content, screen.imagePage);
  content.scrollTop = scroll;
  const peek = document.getElementById("peek");
  peek.className = screen.peek ? "shown" : "";
  if (screen.peek) {
    peek.querySelector(".ptitle").textContent = screen.peek.title || "";
    const shows = peek.querySelector(".pclass");
    shows.replaceChildren();
    const inner = screen.peek.content;
    if (inner && inner.kind === "page" && inner.groups) drawGroups(shows, inner.groups, true);
    else if (inner && inner.kind === "preview") drawPeekPage(shows, inner);  // peek.js
    else if (inner && inner.kind !== "other") drawSheet(shows, inner, true);
    else shows.textContent = screen.peek.pageClass;
    const actions = peek.querySelector(".pactions");
    actions.replaceChildren();
    screen.peek.actions.forEach((action) => {
      const button = el("button", "", action.title);
      button.addEventListener("click", () => send({ type: "peekAction", index: action.index }));
      actions.appendChild(button);
    });
  }
  const presented = screen.presented;
  const isAlert = presented && (presented.kind === "alert" || presented.kind === "sheet");
  const sheet = document.getElementById("sheet");
  sheet.className = presented && !isAlert ? "shown" : "";
  if (presented && !isAlert) drawSheet(sheet, presented, false);
  else sheet.replaceChildren();
  drawAlert(isAlert ? presented : null);
}

function drawList(selector, entries, text, name) {
  const list = document.querySelector(selector + " ol");
  list.replaceChildren();
  (entries || []).forEach((entry) => {
    const item = el("li", "", text(entry));
    if (name) item.dataset.name = name(entry);
    list.appendChild(item);
  });
  document.querySelector(selector + " .empty").style.display = entries && entries.length ? "none" : "";
}

function drawPanel(screen) {
  const messages = document.querySelector("#messages .list");
  messages.replaceChildren();
  if (screen.error) messages.appendChild(el("div", "message error", screen.error));
  screen.messages.forEach((m) => messages.appendChild(el("div", "message" + (m.error ? " error" : ""), m.text)));
  if (!messages.childNodes.length) messages.appendChild(el("div", "empty", "none"));
  drawList("#notifications", screen.notifications,
           (n) => n.time + "  " + n.name + (n.center === "process" ? "  (in-process)" : "") +
                  "  (+" + n.seconds.toFixed(2) + " s)", (n) => n.name);
  document.querySelectorAll("#notifications li").forEach((item) => item.classList.add("notification"));
  const files = document.querySelector("#preferences .list");
  files.replaceChildren();
  screen.preferences.forEach((file) => {
    files.appendChild(el("div", "path", file.path));
    const text = file.error ? file.error : (file.content === null ? "(no file yet)" : JSON.stringify(file.content, null, 2));
    const pre = el("pre", "content", text);
    pre.dataset.domain = file.domain;
    files.appendChild(pre);
  });
  const board = document.querySelector("#pasteboard .list");
  board.replaceChildren();
  const items = screen.pasteboard ? screen.pasteboard.items : [];
  items.forEach((item) => {
    const node = el("div", "pasteitem");
    if (item.image) node.appendChild(picture(item.image, "thumb"));
    if (item.text !== null && item.text !== undefined) node.appendChild(el("pre", "pastetext", item.text));
    else if (!item.image) node.appendChild(el("span", "empty", item.types.join(", ")));
    board.appendChild(node);
  });
  if (!items.length) board.appendChild(el("div", "empty", "empty"));
  drawList("#requests", screen.requests, (r) => r.time + "  " + r.method + " " + r.url + "  " +
           (r.status ? r.status : (r.error || "pending")));
  drawList("#restarts", screen.restarts, (r) => "home screen restart (" + r.reason + ")" +
           (r.target ? ", then open " + r.target : ""));
  if (typeof drawHaptics === "function") drawHaptics(screen);
  if (screen.clock) document.getElementById("clock").textContent = screen.clock.seconds.toFixed(1);
  const menu = document.getElementById("language");
  const languages = screen.language ? screen.language.available : [];
  if (menu.dataset.list !== languages.join(",")) {
    menu.replaceChildren();
    languages.forEach((code) => { const option = el("option", "", code); option.value = code; menu.appendChild(option); });
    menu.dataset.list = languages.join(",");
  }
  if (screen.language) menu.value = screen.language.current;
}

function show(screen, fromEvent, number) {
  if (number < drawn) return;
  drawn = number;
  // The clock runs on its own: a screen that differs only in its time is not drawn again, so
  // pictures being loaded and elements being read are not replaced four times a second.
  if (screen.clock) document.getElementById("clock").textContent = screen.clock.seconds.toFixed(1);
  const copy = Object.assign({}, screen);
  delete copy.ok; delete copy.error; delete copy.clock;
  const text = JSON.stringify(copy);
  if (!fromEvent && text === lastText) return;
  lastText = text;
  const typing = (document.activeElement && document.activeElement.tagName === "INPUT" &&
                  ["text", "password"].includes(document.activeElement.type) &&
                  document.getElementById("phone").contains(document.activeElement)) ||
                 (openTool !== null && openTool.isConnected && openTool.contains(document.activeElement));
  if (!typing) drawScreen(screen);
  drawPanel(screen);
  document.body.dataset.ready = "true";
}

async function poll() {
  if (!busy) {
    try {
      const number = ++requested;
      const response = await fetch("/api/screen", { cache: "no-store" });
      if (response.ok) show(await response.json(), false, number);
    } catch (failure) {
      // The server may be restarting; try again on the next tick.
    }
  }
  setTimeout(poll, 250);
}
// ?dark=1 starts in the dark appearance, ?shot=1 shows the phone's screen alone (for `ovp shot`).
const params = new URLSearchParams(location.search);
const darkToggle = document.getElementById("darktoggle");
function setDark(on) {
  document.documentElement.classList.toggle("dark", on);
  darkToggle.checked = on;
}
setDark(params.get("dark") === "1");
darkToggle.addEventListener("change", () => setDark(darkToggle.checked));
if (params.get("shot") === "1") document.body.classList.add("shot");

// Settings search: matches as the author types; a click opens the row's page and shows the row.
const searchField = document.getElementById("searchfield");
let searchTimer = null;
let searchNumber = 0;
searchField.addEventListener("input", () => {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(runSearch, 150);
});
async function runSearch() {
  const query = searchField.value.trim();
  const number = ++searchNumber;
  const list = document.querySelector("#search .results");
  const note = document.querySelector("#search .empty");
  if (!query) {
    list.replaceChildren();
    note.textContent = "";
    return;
  }
  try {
    const response = await fetch("/api/search?q=" + encodeURIComponent(query), { cache: "no-store" });
    const answer = await response.json();
    if (number !== searchNumber) return;
    list.replaceChildren();
    answer.matches.forEach((match) => {
      const item = el("li", "result");
      item.appendChild(el("span", "where", match.path.join(" \u203A ") + " \u203A "));
      item.appendChild(el("span", "label", match.label || match.key || ""));
      if (match.matched.indexOf("label") < 0) item.appendChild(el("span", "where", "  (" + match.matched.join(", ") + ")"));
      item.addEventListener("click", () => openMatch(match));
      list.appendChild(item);
    });
    note.textContent = answer.matches.length ? "" : "no row matches";
  } catch (failure) {
    console.warn("preview: the search did not answer", failure);
  }
}
async function openMatch(match) {
  busy = true;
  const number = ++requested;
  try {
    const response = await fetch("/api/open", { method: "POST", headers: { "Content-Type": "application/json" },
                                                body: JSON.stringify({ route: match.route, item: match.item }) });
    const screen = await response.json();
    if (!screen.ok && screen.error) console.warn("preview:", screen.error);
    revealed = screen.reveal || null;
    show(screen, true, number);
    if (revealed) {
      const where = '[data-section="' + revealed.section + '"]';
      const node = revealed.row === null ? document.querySelector("#content .group" + where)
                 : document.querySelector("#content .row" + where + '[data-row="' + revealed.row + '"]');
      if (node) node.scrollIntoView({ block: "center" });
    }
  } catch (failure) {
    console.warn("preview: the server did not answer", failure);
  } finally {
    busy = false;
  }
}

document.getElementById("peekpop").addEventListener("click", () => send({ type: "peekPop" }));
document.getElementById("peekrelease").addEventListener("click", () => send({ type: "peekRelease" }));
document.querySelectorAll("#controls button[data-seconds]").forEach((button) => {
  button.addEventListener("click", () => send({ type: "advance", seconds: Number(button.dataset.seconds) }));
});
document.getElementById("language").addEventListener("change", (e) => send({ type: "language", code: e.target.value }));
document.getElementById("pasteput").addEventListener("click", () => {
  send({ type: "pasteboard", text: document.getElementById("pastetext").value });
});
document.getElementById("pasteimage").addEventListener("change", async (e) => {
  const file = e.target.files[0];
  if (file) send({ type: "pasteboard", data: await readAsBase64(file) });
  e.target.value = "";
});
poll();

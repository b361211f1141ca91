// The preview page's script: draws the screen JSON of /api/screen as the Settings app would,
// sends each act to /api/event, and asks for the screen a few times a second so that what the
// run loop does later (a debounced notification, a deferred step) shows without an act. It
// redraws only when the screen changed, and never under a field that is being typed into.
"use strict";
let lastText = "";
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
  const number = ++requested;
  try {
    const response = await fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
                                                 body: JSON.stringify(event) });
    const screen = await response.json();
    if (!screen.ok && screen.error) console.warn("preview:", screen.error);
    show(screen, true, number);
  } catch (failure) {
    console.warn("preview: the server did not answer", failure);
  } finally {
    busy = false;
  }
}

function rowEvent(type, row, extra) {
  return Object.assign({ type: type, section: row.section, row: row.row }, extra || {});
}

function drawRow(row) {
  const node = el("div", "row");
  node.dataset.section = row.section;
  node.dataset.row = row.row;
  node.dataset.kind = row.kind;
  if (row.key) node.dataset.key = row.key;
  if (row.height && row.height !== 44) node.style.minHeight = row.height + "px";
  if (!row.enabled) node.classList.add("disabled");
  if (row.background) node.style.background = row.background;
  if (row.image) node.appendChild(el("div", "icon"));
  const title = el("div", "title", row.title);
  if (row.textColor && row.textColor !== "#000000") title.style.color = row.textColor;
  node.appendChild(title);
  if (row.kind === "switch") {
    const toggle = el("button", "switch" + (row.on ? " on" : ""));
    toggle.setAttribute("role", "switch");
    toggle.setAttribute("aria-checked", row.on ? "true" : "false");
    toggle.setAttribute("aria-label", row.title || "switch");
    if (row.onTint) toggle.style.setProperty("--switch", row.onTint);
    toggle.disabled = !row.enabled;
    toggle.addEventListener("click", (e) => { e.stopPropagation(); send(rowEvent("switch", row)); });
    node.appendChild(toggle);
  } else if (row.kind === "slider") {
    const slider = el("input");
    slider.type = "range";
    // The step first: a value set under the default step of 1 would be rounded.
    slider.step = row.max > row.min ? (row.max - row.min) / 100 : 0.01;
    slider.min = row.min; slider.max = row.max; slider.value = row.value;
    slider.disabled = !row.enabled;
    slider.addEventListener("click", (e) => e.stopPropagation());
    slider.addEventListener("change", () => send(rowEvent("slider", row, { value: Number(slider.value) })));
    node.appendChild(slider);
    node.appendChild(el("span", "value", Number(row.value).toFixed(2)));
  } else if (row.kind === "segment") {
    const bar = el("div", "segments");
    row.segments.forEach((segment, index) => {
      const button = el("button", index === row.selected ? "selected" : "", segment);
      button.disabled = !row.enabled;
      button.addEventListener("click", (e) => { e.stopPropagation(); send(rowEvent("segment", row, { index: index })); });
      bar.appendChild(button);
    });
    node.appendChild(bar);
  } else if (row.kind === "text") {
    const field = el("input");
    field.type = "text";
    field.value = row.text;
    if (row.placeholder) field.placeholder = row.placeholder;
    field.disabled = !row.enabled;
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
  if (row.kind === "plain" || row.kind === "missing") {
    const inert = ["PSStaticTextCell", "PSTitleValueCell", "PSGroupCell"].includes(row.cellType);
    if (row.enabled && !inert) node.classList.add("tappable");
    node.addEventListener("click", (e) => send(rowEvent(e.altKey ? "firmPress" : "tap", row)));
  }
  node.addEventListener("contextmenu", (e) => { e.preventDefault(); send(rowEvent("longPress", row)); });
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

function drawScreen(screen) {
  const nav = screen.navigation || { title: null, tint: null, left: [], right: [], back: null };
  document.documentElement.style.setProperty("--tint", nav.tint || "#007aff");
  document.getElementById("navtitle").textContent = nav.title || "";
  const left = document.getElementById("navleft");
  drawBar(left, nav.left, "left");
  if (nav.back !== null) {
    const back = el("button", "", nav.back);
    back.id = "back";
    back.addEventListener("click", () => send({ type: "back" }));
    left.prepend(back);
  }
  drawBar(document.getElementById("navright"), nav.right, "right");
  const content = document.getElementById("content");
  const scroll = content.scrollTop;
  content.replaceChildren();
  screen.groups.forEach((group) => {
    const node = el("div", "group");
    node.dataset.section = group.section;
    node.appendChild(group.header ? el("div", "header", group.header) : el("div", "nohead"));
    if (group.rows.length) {
      const rows = el("div", "rows");
      group.rows.forEach((row) => rows.appendChild(drawRow(row)));
      node.appendChild(rows);
    }
    if (group.footer) node.appendChild(el("div", "footer", group.footer));
    content.appendChild(node);
  });
  content.scrollTop = scroll;
  const peek = document.getElementById("peek");
  peek.className = screen.peek ? "shown" : "";
  if (screen.peek) {
    peek.querySelector(".ptitle").textContent = screen.peek.title || "";
    peek.querySelector(".pclass").textContent = screen.peek.pageClass;
    const actions = peek.querySelector(".pactions");
    actions.replaceChildren();
    screen.peek.actions.forEach((action) => {
      const button = el("button", "", action.title);
      button.addEventListener("click", () => send({ type: "peekAction", index: action.index }));
      actions.appendChild(button);
    });
  }
  const modal = document.getElementById("modal");
  modal.className = screen.alert ? "shown " + screen.alert.style : "";
  if (screen.alert) {
    modal.querySelector(".atitle").textContent = screen.alert.title || "";
    modal.querySelector(".amessage").textContent = screen.alert.message || "";
    const fields = modal.querySelector(".fields");
    fields.replaceChildren();
    screen.alert.textFields.forEach((field, index) => {
      const input = el("input");
      input.type = "text";
      input.value = field.text;
      if (field.placeholder) input.placeholder = field.placeholder;
      input.addEventListener("change", () => send({ type: "alertText", index: index, text: input.value }));
      fields.appendChild(input);
    });
    const actions = modal.querySelector(".actions");
    actions.replaceChildren();
    screen.alert.actions.forEach((action) => {
      const button = el("button", action.style, action.title);
      button.disabled = !action.enabled;
      button.addEventListener("click", () => send({ type: "alert", index: action.index }));
      actions.appendChild(button);
    });
  }
}

function drawPanel(screen) {
  const messages = document.querySelector("#messages .list");
  messages.replaceChildren();
  if (screen.error) messages.appendChild(el("div", "message error", screen.error));
  screen.messages.forEach((m) => messages.appendChild(el("div", "message" + (m.error ? " error" : ""), m.text)));
  if (!messages.childNodes.length) messages.appendChild(el("div", "empty", "none"));
  const list = document.querySelector("#notifications ol");
  list.replaceChildren();
  screen.notifications.forEach((n) => {
    const item = el("li", "notification", n.time + "  " + n.name + "  (+" + n.seconds.toFixed(2) + " s)");
    item.dataset.name = n.name;
    list.appendChild(item);
  });
  document.querySelector("#notifications .empty").style.display = screen.notifications.length ? "none" : "";
  const files = document.querySelector("#preferences .list");
  files.replaceChildren();
  screen.preferences.forEach((file) => {
    files.appendChild(el("div", "path", file.path));
    const text = file.error ? file.error : (file.content === null ? "(no file yet)" : JSON.stringify(file.content, null, 2));
    const pre = el("pre", "content", text);
    pre.dataset.domain = file.domain;
    files.appendChild(pre);
  });
}

function show(screen, fromEvent, number) {
  if (number < drawn) return;
  drawn = number;
  const copy = Object.assign({}, screen);
  delete copy.ok; delete copy.error;
  const text = JSON.stringify(copy);
  if (!fromEvent && text === lastText) return;
  lastText = text;
  const typing = document.activeElement && document.activeElement.tagName === "INPUT" &&
                 document.activeElement.type === "text" && document.getElementById("phone").contains(document.activeElement);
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
document.getElementById("peekpop").addEventListener("click", () => send({ type: "peekPop" }));
document.getElementById("peekrelease").addEventListener("click", () => send({ type: "peekRelease" }));
poll();

// PreviewPage: see the header. The page draws the screen JSON of PreviewScreen as a grouped inset
// table in the Settings app's manner, sends each act to /api/event, and asks /api/screen a few
// times a second so that what the run loop does later (a debounced notification, a deferred step)
// shows without an act. It redraws only when the screen changed, and never under a field that is
// being typed into.
#include "tools/ovp/preview/PreviewPage.h"

namespace ovp::preview {

namespace {

// Holds the whole preview page as one constant document, with its style and script inline, and
// hands it out as a string. In the browser, an act goes through send to the server, whose answer
// describes the complete screen; show decides whether it is new enough to draw and passes it to
// drawScreen and drawPanel. poll feeds the same path on a timer, and openMatch feeds it from a
// search result. The nodes are rebuilt from each drawn answer, so the page keeps little state of
// its own: the request numbers, the last screen text, the revealed row and the open key bar or
// picker.
constexpr const char* kPage = R"PAGE(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>ovp preview</title>
<style>
  :root { --tint: #007aff; --bg: #f2f2f7; --cell: #ffffff; --sep: #c6c6c8; --label: #000; --second: #8e8e93;
          --bar: rgba(249,249,249,.94); --header: #6d6d72; --pressed: #d1d1d6; --chevron: #c4c4c7;
          --switch-off: #e9e9ea; --segments: #e3e3e8; --segment-on: #fff; --dialog: rgba(242,242,242,.97); }
  /* The Settings app's dark appearance. */
  :root.dark { --bg: #000; --cell: #1c1c1e; --sep: #38383a; --label: #fff; --second: #98989f;
               --bar: rgba(22,22,23,.94); --header: #8d8d93; --pressed: #2c2c2e; --chevron: #5a5a5e;
               --switch-off: #39393d; --segments: #2c2c2e; --segment-on: #636366; --dialog: rgba(44,44,46,.97); }
  * { box-sizing: border-box; }
  body { margin: 0; font: 17px -apple-system, system-ui, "SF Pro Text", "Helvetica Neue", Helvetica, Arial, sans-serif;
         background: #d9d9de; color: var(--label); display: flex; gap: 24px; padding: 24px; align-items: flex-start; }
  #phone { width: 375px; min-height: 700px; background: var(--bg); border-radius: 36px; overflow: hidden;
           box-shadow: 0 8px 30px rgba(0,0,0,.25); position: relative; flex: none; }
  #navbar { height: 52px; display: grid; grid-template-columns: 1fr auto 1fr; align-items: center; padding: 0 10px;
            background: var(--bar); border-bottom: 0.5px solid var(--sep); }
  #navbar .title { font-weight: 600; text-align: center; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
  #navbar .side { display: flex; gap: 12px; }
  #navbar .side.right { justify-content: flex-end; }
  .barbutton, #back { background: none; border: 0; color: var(--tint); font: inherit; padding: 4px; cursor: pointer; }
  .barbutton:disabled { opacity: .35; cursor: default; }
  #back::before { content: "\2039  "; font-size: 26px; line-height: 0; position: relative; top: 2px; }
  #content { padding: 0 0 40px; overflow-y: auto; max-height: 760px; }
  .group { margin: 0 16px; }
  .header { color: var(--header); font-size: 13px; text-transform: uppercase; padding: 22px 16px 7px; }
  .footer { color: var(--header); font-size: 13px; padding: 7px 16px 0; }
  .rows { background: var(--cell); border-radius: 10px; overflow: hidden; }
  .nohead { height: 22px; }
  .row { display: flex; align-items: center; gap: 10px; padding: 0 16px; min-height: 44px; position: relative;
         cursor: default; user-select: none; }
  .row + .row::before { content: ""; position: absolute; top: 0; left: 16px; right: 0; border-top: 0.5px solid var(--sep); }
  .row.tappable { cursor: pointer; }
  .row.tappable:active { background: var(--pressed); }
  .row.revealed { animation: reveal 1.6s ease-out; }
  @keyframes reveal { from { background: color-mix(in srgb, var(--tint) 35%, var(--cell)); } to { background: var(--cell); } }
  .row.disabled { opacity: .45; }
  .row .icon { width: 29px; height: 29px; border-radius: 7px; background: var(--tint); flex: none; }
  .row .title { flex: 1 1 auto; white-space: nowrap; overflow: hidden; text-overflow: ellipsis; }
  .row .detail { color: var(--second); white-space: nowrap; }
  .row .chevron::after { content: "\203A"; color: var(--chevron); font-size: 24px; }
  .row .check::after { content: "\2713"; color: var(--tint); font-weight: 600; }
  .row input[type=text] { flex: 1 1 auto; border: 0; font: inherit; text-align: right; color: var(--second);
                          background: transparent; min-width: 60px; }
  .row input[type=text]:focus { outline: none; color: var(--label); }
  .row input[type=range] { flex: 1 1 auto; accent-color: var(--tint); min-width: 80px; }
  .row[data-kind=slider] .title, .row[data-kind=text] .title { flex: 0 0 auto; max-width: 55%; }
  .row .value { color: var(--second); font-size: 15px; min-width: 36px; text-align: right; }
  .switch { width: 51px; height: 31px; border-radius: 16px; background: var(--switch-off); border: 0; position: relative;
            cursor: pointer; flex: none; transition: background .2s; }
  .switch::after { content: ""; position: absolute; top: 2px; left: 2px; width: 27px; height: 27px; border-radius: 50%;
                   background: #fff; box-shadow: 0 2px 4px rgba(0,0,0,.2); transition: left .2s; }
  .switch.on { background: var(--switch, #34c759); }
  .switch.on::after { left: 22px; }
  .segments { display: flex; background: var(--segments); border-radius: 8px; padding: 2px; flex: 1 1 auto; }
  .segments button { flex: 1; border: 0; background: none; font: 13px inherit; padding: 5px 4px; border-radius: 6px;
                     cursor: pointer; color: var(--label); }
  .segments button.selected { background: var(--segment-on); box-shadow: 0 1px 3px rgba(0,0,0,.15); }
  #modal { position: absolute; inset: 0; background: rgba(0,0,0,.35); display: none; align-items: center;
           justify-content: center; }
  #modal.sheet { align-items: flex-end; padding-bottom: 20px; }
  #modal.shown { display: flex; }
  .dialog { width: 270px; background: var(--dialog); border-radius: 14px; text-align: center; overflow: hidden; }
  .sheet .dialog { width: 355px; background: none; }
  .dialog .texts { padding: 19px 16px; }
  .sheet .dialog .texts { background: var(--dialog); border-radius: 14px 14px 0 0; }
  .dialog .atitle { font-weight: 600; }
  .dialog .fields input { display: block; width: 100%; margin-top: 10px; font: 13px inherit; padding: 5px 6px;
                          border: 0.5px solid var(--sep); border-radius: 5px; }
  .dialog .amessage { font-size: 13px; margin-top: 4px; white-space: pre-wrap; }
  .dialog .actions button { display: block; width: 100%; border: 0; border-top: 0.5px solid var(--sep);
         background: var(--dialog); color: var(--tint); font: inherit; padding: 11px; cursor: pointer; }
  .dialog .actions button.cancel { font-weight: 600; }
  .dialog .actions button.destructive { color: #ff3b30; }
  .sheet .dialog .actions button.cancel { margin-top: 8px; border-radius: 14px; border: 0; }
  #peek { position: absolute; inset: 0; background: rgba(0,0,0,.25); backdrop-filter: blur(6px); display: none;
          flex-direction: column; align-items: center; justify-content: center; gap: 12px; }
  #peek.shown { display: flex; }
  #peek .card { width: 320px; background: var(--cell); border-radius: 14px; padding: 20px; text-align: center;
                box-shadow: 0 8px 30px rgba(0,0,0,.3); }
  #peek .ptitle { font-weight: 600; }
  #peek .pclass { color: var(--second); font-size: 13px; margin: 4px 0 12px; }
  #peek .pbuttons button, #peek .pactions button { border: 0; background: none; color: var(--tint); font: inherit;
                padding: 6px 12px; cursor: pointer; }
  #peek .pactions { width: 320px; background: var(--cell); border-radius: 14px; overflow: hidden; }
  #peek .pactions:empty { display: none; }
  #peek .pactions button { display: block; width: 100%; padding: 12px; border-top: 0.5px solid var(--sep); }
  /* The author's panel keeps its light look in either appearance. */
  #panel { flex: 1 1 auto; min-width: 320px; max-width: 640px; font-size: 14px; color: #000; }
  #panel section { background: #fff; border-radius: 10px; padding: 12px 16px; margin-bottom: 16px; }
  #panel h2 { font-size: 13px; text-transform: uppercase; color: #6d6d72; margin: 0 0 8px; }
  #panel ol { margin: 0; padding-left: 20px; font-family: ui-monospace, Menlo, monospace; font-size: 12px; }
  #panel pre { margin: 4px 0 10px; font-size: 12px; white-space: pre-wrap; word-break: break-all;
               background: #f7f7f9; padding: 8px; border-radius: 6px; }
  .message { padding: 6px 8px; border-radius: 6px; margin-bottom: 6px; background: #fff8e1; }
  .message.error { background: #ffe5e3; color: #a1140c; }
  .empty { color: var(--second); }
  .hint { color: var(--second); font-size: 12px; }
  #panel label { display: flex; gap: 8px; align-items: center; }
  #searchfield { width: 100%; font: inherit; padding: 6px 8px; border: 0.5px solid #c6c6c8; border-radius: 8px; }
  #search ol { font-family: inherit; font-size: 13px; margin-top: 8px; }
  #search li { cursor: pointer; padding: 3px 0; }
  #search li:hover { color: #007aff; }
  #search .where { color: #8e8e93; }
  /* A screenshot (?shot=1): the phone's screen alone, edge to edge. */
  body.shot { padding: 0; display: block; background: var(--bg); }
  body.shot #panel { display: none; }
  body.shot #phone { width: 100%; min-height: 100vh; border-radius: 0; box-shadow: none; }
  body.shot #content { max-height: none; overflow: visible; }
  /* The library's cells (drawn by drawLibraryCell) and the page header. */
  .pageheader { display: flex; flex-direction: column; justify-content: center; text-align: center; padding: 0 8px; }
  .pageheader .hprimary { font-size: 36px; line-height: 1.15; }
  .pageheader .hsecondary { font-size: 17px; opacity: 0.6; }
  .row.developer { align-items: center; }
  .avatar { border-radius: 50%; object-fit: cover; flex: none; margin-right: 12px; background: #e5e5ea; }
  .devlines { flex: 1; display: flex; flex-direction: column; line-height: 1.25; }
  .devlines .devname { font-size: 17px; }
  .devlines .devline { font-size: 14px; }
  .brand { width: 16px; height: 16px; flex: none; margin-left: 8px; border-radius: 50%; }
  .brand.github { background: radial-gradient(circle at 50% 40%, #fff 0 22%, transparent 23%), rgb(22, 21, 20); }
  .brand.twitter { background: rgb(29, 161, 242); border-radius: 30% 70% 60% 40%; }
  .calloutdot { width: 12px; height: 12px; border-radius: 50%; flex: none; margin-left: auto;
    animation: calloutblink 1s ease-in-out 0.5s infinite alternate; }
  @keyframes calloutblink { from { opacity: 1; } to { opacity: 0; } }
  .swatch { flex: 1; height: 28px; border-radius: 7px; border: 2px solid #aaa; }
  .keybar { display: flex; gap: 5px; padding: 5px; overflow-x: auto; background: rgb(209, 213, 219); }
  .keybar .key { background: #fff; border: 0; border-radius: 5px; padding: 5px 10px; font: inherit; color: #000; }
  .keybar .key:active { color: rgba(0, 0, 0, 0.5); }
  .keybar .keyspace { padding: 5px 2px; color: rgba(0, 0, 0, 0.2); }
  .datepicker { background: #f7f7f7; border-top: 1px solid #ccc; }
  .datepicker .pickerbar { display: flex; justify-content: flex-end; padding: 4px 10px; background: #eee; }
  .datepicker .pickerbar .done { border: 0; background: none; color: gray; font: inherit; }
  .datepicker input { display: block; margin: 12px auto; font-size: 20px; }
</style>
</head>
<body>
<div id="phone">
  <div id="navbar"><div class="side left" id="navleft"></div><div class="title" id="navtitle"></div>
    <div class="side right" id="navright"></div></div>
  <div id="content"></div>
  <div id="peek"><div class="card"><div class="ptitle"></div><div class="pclass"></div>
    <div class="pbuttons"><button id="peekpop">Open</button><button id="peekrelease">Close</button></div></div>
    <div class="pactions"></div></div>
  <div id="modal"><div class="dialog"><div class="texts"><div class="atitle"></div><div class="amessage"></div>
    <div class="fields"></div></div><div class="actions"></div></div></div>
</div>
<div id="panel">
  <section id="search"><h2>Search</h2>
    <input type="search" id="searchfield" placeholder="Label, footer or key" autocomplete="off">
    <ol class="results"></ol><div class="empty"></div></section>
  <section id="appearance"><h2>Appearance</h2>
    <label><input type="checkbox" id="darktoggle"> Dark appearance</label></section>
  <section id="messages"><h2>Messages</h2><div class="list"></div></section>
  <section id="notifications"><h2>Darwin notifications</h2><ol></ol><div class="empty">none posted</div></section>
  <section id="preferences"><h2>Preference files</h2><div class="list"></div></section>
  <p class="hint">Click a row to tap it; right-click for a long press; Alt-click for a firm press.</p>
</div>
<script>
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

function drawRow(row) {
  const node = el("div", "row");
  node.dataset.section = row.section;
  node.dataset.row = row.row;
  node.dataset.kind = row.kind;
  if (row.key) node.dataset.key = row.key;
  if (revealed && revealed.section === row.section && revealed.row === row.row) {
    node.classList.add("revealed");
    node.dataset.revealed = "true";
  }
  if (row.height && row.height !== 44) node.style.minHeight = row.height + "px";
  if (!row.enabled) node.classList.add("disabled");
  // White is the standard cell; leaving it to the style lets the dark appearance draw it.
  if (row.background && row.background.toLowerCase() !== "#ffffff") node.style.background = row.background;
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
    if (revealed && revealed.row === null && revealed.section === group.section) node.dataset.revealed = "true";
    node.appendChild(group.header ? el("div", "header", group.header) : el("div", "nohead"));
    if (group.rows.length) {
      const rows = el("div", "rows");
      group.rows.forEach((row) => rows.appendChild(drawRow(row)));
      node.appendChild(rows);
    }
    if (group.footer) node.appendChild(el("div", "footer", group.footer));
    content.appendChild(node);
  });
  if (screen.header) content.prepend(headerNode(screen.header));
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
  const typing = (document.activeElement && document.activeElement.tagName === "INPUT" &&
                  document.activeElement.type === "text" && document.getElementById("phone").contains(document.activeElement)) ||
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
poll();
</script>
</body>
</html>
)PAGE";

}  // namespace

// The string is built from the constant on the first call and kept for the rest of the run, so the
// reference stays valid for callers and later calls copy nothing. Initialisation of a local static
// is guarded by the language, so two threads asking first at once still build it only once.
const std::string& PreviewPage::html() {
    // Built from a plain character pointer, the string ends at the first zero byte, so the page
    // text must not contain one.
    static const std::string page(kPage);
    return page;
}

}  // namespace ovp::preview

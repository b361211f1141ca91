// The preview page's media parts: image rows (the picture filling the row or at its side, GIFs
// playing, videos showing their frame with a badge), the image page whose picture the mouse
// pinches, turns and drags through the view's own gesture recognisers, and the haptics list of
// the side panel. preview.js calls drawMediaCell, drawImagePage and drawHaptics.
"use strict";

const fullPictureCells = ["OvPImageCell", "OvPImageCell2"];

// The page is drawn anew a few times a second; an animated picture keeps its element (and so
// its place in the animation) instead of starting over with each drawing.
const playing = new Map();
function playingPicture(id, className) {
  let node = playing.get(id);
  if (!node) {
    node = picture(id, className);
    playing.set(id, node);
    if (playing.size > 32) playing.delete(playing.keys().next().value);
  }
  return node;
}

function mediaPicture(image, className) {
  const node = !image.id ? el("div", className + " empty")
             : image.kind === "animated" ? playingPicture(image.id, className) : picture(image.id, className);
  node.dataset.imageKind = image.kind;
  if (image.path) node.dataset.path = image.path;
  return node;
}

function videoBadge() {
  const badge = el("span", "videobadge", "\u25B6");
  badge.setAttribute("aria-label", "video");
  return badge;
}

// An image row: what row.cell.image says the cell shows.
function drawMediaCell(node, row) {
  const cell = row.cell;
  const image = cell && cell.image;
  if (!image || !cell.class) return;
  const full = fullPictureCells.includes(cell.class);
  const side = cell.class === "OvPSideImageCell";
  if (!full && !side) return;
  node.dataset.imageKind = image.kind;
  if (image.path) node.dataset.imagePath = image.path;
  const icon = node.querySelector(".icon");
  if (icon) icon.remove();
  if (full) {
    node.classList.add("imagerow");
    if (image.fill) node.classList.add("fill");
    for (const part of node.querySelectorAll(".title, .detail")) part.remove();
    const frame = el("div", "rowpicture");
    frame.appendChild(mediaPicture(image, "picture"));
    if (image.kind === "video") frame.appendChild(videoBadge());
    node.insertBefore(frame, node.firstChild);
    // A row without a height of its own is as tall as its picture.
    if (!row.height || row.height === 44) node.style.minHeight = Math.max(44, image.height || 0) + "px";
    node.style.height = node.style.minHeight || "44px";
  } else {
    node.classList.add("sideimagerow");
    const height = Math.max(20, (row.height || 44) - 8);
    const frame = el("div", "sidepicture");
    const shown = mediaPicture(image, "picture");
    const ratio = image.width > 0 && image.height > 0 ? image.width / image.height : 1;
    frame.style.height = height + "px";
    frame.style.width = Math.round(height * ratio) + "px";
    frame.appendChild(shown);
    if (image.kind === "video") frame.appendChild(videoBadge());
    const chevron = node.querySelector(".chevron");
    node.insertBefore(frame, chevron);
  }
}

// The image page: the interactive view where the model says it stands. The mouse drags it
// (one finger), the wheel pinches it, the wheel with Shift turns it (two fingers); letting go
// (or the wheel resting) lifts the fingers and the view's recognisers spring it back.
let gestureQueue = Promise.resolve();
let gesture = null;  // {fingers, x, y, scale, rotation, timer, sent}

function sendGesture(event) {
  gestureQueue = gestureQueue.then(() => send(Object.assign({ type: "imageGesture" }, event))).catch(() => {});
  return gestureQueue;
}

// Moves are sent one at a time, the newest winning, so a fast mouse does not queue up.
function moveGesture() {
  if (!gesture || gesture.moving) return;
  gesture.moving = true;
  const state = gesture;
  const event = { phase: "move", x: state.x, y: state.y, scale: state.scale, rotation: state.rotation };
  sendGesture(event).then(() => {
    state.moving = false;
    if (gesture === state && (state.x !== event.x || state.y !== event.y || state.scale !== event.scale ||
                              state.rotation !== event.rotation)) moveGesture();
  });
}

function beginGesture(fingers) {
  gesture = { fingers: fingers, x: 0, y: 0, scale: 1, rotation: 0, moving: false, timer: null };
  sendGesture({ phase: "begin", fingers: fingers });
}

function endGesture() {
  if (!gesture) return;
  clearTimeout(gesture.timer);
  const state = gesture;
  gesture = null;
  const last = { phase: "move", x: state.x, y: state.y, scale: state.scale, rotation: state.rotation };
  sendGesture(last);
  sendGesture({ phase: "end" });
}

function drawImagePage(content, page) {
  content.replaceChildren();
  const stage = el("div", "imagestage");
  const width = page.page.width || 375, height = page.page.height || 667;
  const fit = Math.min(1, (content.clientWidth || width) / width);
  stage.style.width = width * fit + "px";
  stage.style.height = height * fit + "px";
  stage.dataset.atRest = page.atRest ? "true" : "false";
  const view = el("div", "interactiveview");
  view.style.width = page.size.width + "px";
  view.style.height = page.size.height + "px";
  view.style.left = page.center.x - page.size.width / 2 + "px";
  view.style.top = page.center.y - page.size.height / 2 + "px";
  const t = page.transform;
  view.style.transform = "matrix(" + t.join(",") + ")";
  // Back to rest it glides for the view's own time; under the fingers it follows at once.
  view.style.transition = page.atRest ? "transform " + page.springSeconds + "s, left " + page.springSeconds +
                                        "s, top " + page.springSeconds + "s" : "none";
  view.dataset.transform = t.join(",");
  view.dataset.centerX = page.center.x;
  view.dataset.centerY = page.center.y;
  if (page.rest) { view.dataset.restX = page.rest.x; view.dataset.restY = page.rest.y; }
  if (page.image) view.appendChild(picture(page.image, "picture"));
  const inner = el("div", "imagescale");
  inner.style.transform = "scale(" + fit + ")";
  inner.appendChild(view);
  stage.appendChild(inner);
  content.appendChild(stage);
  stage.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    e.preventDefault();
    if (gesture) endGesture();
    beginGesture(1);
    const startX = e.clientX, startY = e.clientY;
    const move = (m) => {
      if (!gesture) return;
      gesture.x = (m.clientX - startX) / fit;
      gesture.y = (m.clientY - startY) / fit;
      moveGesture();
    };
    const up = () => {
      document.removeEventListener("mousemove", move);
      document.removeEventListener("mouseup", up);
      endGesture();
    };
    document.addEventListener("mousemove", move);
    document.addEventListener("mouseup", up);
  });
  stage.addEventListener("wheel", (e) => {
    e.preventDefault();
    if (!gesture) beginGesture(2);
    if (gesture.fingers !== 2) return;
    // Chromium turns a vertical wheel into a horizontal one while Shift is held.
    const delta = e.deltaY || e.deltaX;
    if (e.shiftKey) gesture.rotation += delta / 400;
    else gesture.scale = Math.min(8, Math.max(0.2, gesture.scale * Math.exp(-delta / 400)));
    moveGesture();
    clearTimeout(gesture.timer);
    gesture.timer = setTimeout(endGesture, 300);
  }, { passive: false });
}

function drawHaptics(screen) {
  drawList("#haptics", screen.haptics, (h) => h.kind === "impact"
    ? "impact: " + h.style + " (intensity " + Number(h.intensity).toFixed(2) + ")"
    : "vibration (system sound " + h.sound + ")", (h) => h.kind === "impact" ? h.style : "vibration");
}

// An alert that came and went within one act (the "Saving" alert of a quick save) shows for a
// moment over the page, as it flashes by on the device.
let passingTimer = null;
function showPassing(alert) {
  let node = document.getElementById("passing");
  if (!node) {
    node = el("div");
    node.id = "passing";
    document.getElementById("phone").appendChild(node);
  }
  node.replaceChildren();
  const dialog = el("div", "dialog");
  dialog.appendChild(el("div", "atitle", alert.title || ""));
  if (alert.message) dialog.appendChild(el("div", "amessage", alert.message));
  if (alert.content && alert.content.spinner) dialog.appendChild(el("div", "spinner"));
  node.appendChild(dialog);
  node.className = "shown";
  clearTimeout(passingTimer);
  passingTimer = setTimeout(() => { node.className = ""; }, 1200);
}

// The peek's part of the preview page: the library's preview pages (help text, web page, colour,
// gradient, picture) drawn as they look, in a peek's card or opened as a page; the header views
// of foldable sections (the changelog's), which a tap folds or opens; and the firm press on a
// row: Alt-click, or a finger held on it on a touch screen.
"use strict";

// The image page's picture, from /api/image, fitted whole into the card as the page's image view
// fits it. The card is drawn anew a few times a second: the shown picture keeps its element, so
// a moving one plays on instead of starting over (and is not fetched again) with each drawing.
let shownPeekPicture = null;
function peekPicture(page) {
  if (!shownPeekPicture || shownPeekPicture.dataset.imageId !== page.imageId) {
    shownPeekPicture = picture(page.imageId, "peekimage");
    shownPeekPicture.dataset.imageId = page.imageId;
  }
  shownPeekPicture.dataset.imageKind = page.animated ? "animated" : "still";
  return shownPeekPicture;
}

// One of the preview pages (the screen's "preview" model) into the container.
function drawPeekPage(container, page) {
  const node = el("div", "peekpage " + page.page);
  node.dataset.page = page.page;
  if (page.background) node.style.background = page.background;
  if (page.page === "colour") {
    if (page.color) node.style.background = page.color;
    node.dataset.color = page.color || "";
    const figures = el("pre", "figures", page.information || "");
    if (page.textColor) figures.style.color = page.textColor;
    node.appendChild(figures);
  } else if (page.page === "gradient") {
    const colors = page.colors.length ? page.colors : ["#ff0000", "#000000"];
    node.style.background = "linear-gradient(to bottom, " + (colors.length > 1 ? colors : [colors[0], colors[0]]).join(", ") + ")";
    node.dataset.colors = page.colors.join(",");
  } else if (page.page === "description") {
    const text = el("div", "helptext", page.text || "");
    if (page.textColor) text.style.color = page.textColor;
    node.appendChild(text);
  } else if (page.page === "browser") {
    node.appendChild(el("div", "address", page.url || ""));
    node.appendChild(el("div", "note", "The web page at this address; the preview does not load it."));
  } else if (page.page === "image") {
    if (page.imageId) node.appendChild(peekPicture(page));
    else node.appendChild(el("div", "note", "No picture yet"));
  }
  container.appendChild(node);
  return node;
}

// A foldable section's header: its button's title (with the mark), size and shade.
function headerViewNode(group, inert) {
  const view = group.headerView;
  const button = el("button", "headerview", view.text || "");
  button.dataset.section = group.section;
  if (view.fontSize) button.style.fontSize = view.fontSize + "px";
  if (view.bold) button.style.fontWeight = "600";
  if (view.color && view.color !== "#000000") button.style.color = view.color;
  if (view.background) button.style.background = view.background;
  button.disabled = inert || !view.tappable;
  if (!inert) button.addEventListener("click", () => send({ type: "header", section: group.section }));
  return button;
}

// Alt-click is a firm press on any row, whatever control it holds (a switch row with help text
// peeks rather than flips).
document.getElementById("content").addEventListener("click", (e) => {
  const row = e.altKey ? e.target.closest(".row") : null;
  if (!row) return;
  e.preventDefault();
  e.stopPropagation();
  send({ type: "firmPress", section: Number(row.dataset.section), row: Number(row.dataset.row) });
}, true);

// A finger held on a row peeks; lifting it early is an ordinary tap. The press that peeked
// is not also a tap or a long press.
(function watchTouchPresses() {
  const content = document.getElementById("content");
  const kHoldMilliseconds = 500;
  let timer = null;
  let peeked = false;
  const cancel = () => { clearTimeout(timer); timer = null; };
  content.addEventListener("touchstart", (e) => {
    const row = e.target.closest(".row");
    cancel();
    peeked = false;
    if (!row || e.touches.length !== 1) return;
    timer = setTimeout(() => {
      timer = null;
      peeked = true;
      send({ type: "firmPress", section: Number(row.dataset.section), row: Number(row.dataset.row) });
    }, kHoldMilliseconds);
  }, { passive: true });
  content.addEventListener("touchmove", cancel, { passive: true });
  content.addEventListener("touchcancel", cancel);
  content.addEventListener("touchend", (e) => {
    cancel();
    if (peeked) e.preventDefault();  // no click after the peek
  });
  // The browser's own long-press menu would send a long press over the peek.
  content.addEventListener("contextmenu", (e) => {
    if (peeked || timer !== null) { e.preventDefault(); e.stopPropagation(); }
  }, true);
})();

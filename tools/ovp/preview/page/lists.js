// What the library's list and backup pages add to a row in the preview: the swipe-to-delete
// control of an editable list (row.deletable; the backup list's backups, not its locked rows),
// the colour choice list's swatch (row.cell.draws.kind "choiceSwatch") and titles of more than
// one line (row.lines, the backup page's path). preview.js calls these while it draws a row.
"use strict";

// The row whose Delete button a swipe (or the minus handle) has revealed, until the next draw
// that no longer shows it or the next act.
let swipedRow = null;

function sameRow(a, b) {
  return a !== null && b !== null && a.section === b.section && a.row === b.row && a.title === b.title;
}

// A minus handle at the start of the row reveals the red Delete button at its end, as a swipe
// to the left does on the device; Delete confirms it ("delete" event). A drag to the left over
// the row reveals it too.
function drawDeleteControl(node, row) {
  const mark = { section: row.section, row: row.row, title: row.title };
  node.classList.add("deletable");
  const handle = el("button", "deletehandle");
  handle.setAttribute("aria-label", "Delete " + (row.title || "row"));
  const confirm = el("button", "deleteconfirm", "Delete");
  const reveal = (shown) => {
    swipedRow = shown ? mark : null;
    node.classList.toggle("swiped", shown);
  };
  handle.addEventListener("click", (e) => { e.stopPropagation(); reveal(!node.classList.contains("swiped")); });
  confirm.addEventListener("click", (e) => { e.stopPropagation(); swipedRow = null; send(rowEvent("delete", row)); });
  let start = null;
  node.addEventListener("pointerdown", (e) => { start = e.clientX; });
  node.addEventListener("pointerup", (e) => {
    if (start !== null && start - e.clientX > 40) reveal(true);
    start = null;
  });
  // A click on a revealed row hides the button again instead of tapping the row.
  node.addEventListener("click", (e) => {
    if (!node.classList.contains("swiped") || e.target === confirm) return;
    e.stopImmediatePropagation();
    reveal(false);
  }, true);
  node.prepend(handle);
  node.appendChild(confirm);
  if (sameRow(swipedRow, mark)) node.classList.add("swiped");
}

// The colour list's swatch: the cell's accessory view, rounded and bordered, at the row's end,
// where it takes the place of the checkmark, as an accessory view does on the device.
function drawChoiceSwatch(node, draws) {
  const swatch = el("div", "choiceswatch");
  swatch.style.width = draws.width + "px";
  swatch.style.height = draws.height + "px";
  swatch.style.borderRadius = draws.radius + "px";
  swatch.style.border = draws.borderWidth + "px solid " + (draws.borderColor || "transparent");
  swatch.style.background = draws.color || "transparent";
  if (draws.alpha !== undefined && draws.alpha < 1) swatch.style.opacity = Math.max(draws.alpha, 0.05);
  swatch.setAttribute("aria-label", draws.color || "no colour");
  const check = node.querySelector(".check");
  if (check) check.remove();
  node.appendChild(swatch);
}

// A title of `lines` lines (0: as many as it needs) wraps instead of being cut off.
function wrapTitle(title, lines) {
  title.classList.add("wrapped");
  if (lines > 1) title.style.webkitLineClamp = String(lines);
}

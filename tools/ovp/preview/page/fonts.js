// The preview page's fonts: a row whose title or detail shows a face from a downloaded font file
// (row.cell.fonts, PreviewFonts) draws it in that face. Each file becomes one @font-face rule,
// added once to the page's style sheet, whose source is /api/font/NAME; faces the page cannot
// load are named for the browser to find among its own fonts, with the page's font behind.
"use strict";

// File name -> the family its @font-face rule declares.
const fontFamilies = new Map();

function fontFamilyFor(file) {
  if (fontFamilies.has(file)) return fontFamilies.get(file);
  const family = "ovp-font-" + fontFamilies.size;
  const link = document.querySelector('link[href="/preview.css"]');
  const sheet = link && link.sheet;
  if (!sheet) return null;
  const source = "/api/font/" + encodeURIComponent(file);
  sheet.insertRule('@font-face { font-family: "' + family + '"; src: url("' + source + '"); font-display: block; }',
                   sheet.cssRules.length);
  fontFamilies.set(file, family);
  return family;
}

function applyFont(element, font) {
  if (!element || !font) return;
  const family = font.file ? fontFamilyFor(font.file) : null;
  const named = family || font.family.replace(/["\\]/g, "");
  element.style.fontFamily = '"' + named + '", -apple-system, system-ui, sans-serif';
  if (font.size) element.style.fontSize = font.size + "px";
  element.dataset.font = font.name;
  if (font.file) element.dataset.fontFile = font.file;
}

function drawRowFonts(node, row) {
  const fonts = row.cell && row.cell.fonts;
  if (!fonts) return;
  applyFont(node.querySelector(".title"), fonts.title);
  applyFont(node.querySelector(".detail"), fonts.detail);
}

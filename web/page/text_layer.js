'use strict';
// The screen as text, for everyone: over the canvas, the 25 rows of the frame on it as real text,
// transparent, in a font scaled so that every character stands over its cell, so that it can be
// selected and copied, found with the browser's find, and read by screen readers; a polite live
// region says in words what changed (a page's text as it opens, the item highlighted at a menu,
// the end of the run). The characters are the program's own CP437 glyphs (talvik.layout.glyphs);
// the frames' lines, blocks and shades show as spaces, as they are no words.

const textLayer = document.getElementById('text');
const spoken = document.getElementById('spoken');
const kRows = 25, kColumns = 80;
// The most a page's announcement holds: the reading window's rows, a little over.
const kSpokenLines = 20, kSpokenCharacters = 2000;

const text = {
  glyphs: null,     // the string each CP437 code shows as
  rows: [],         // one element a row, each with one text node
  shown: null,      // the codes each row shows
  colours: null,    // and their attributes
  place: -1,        // the location word of the frame shown last
  title: '',        // and the place's title
  said: '',         // what the live region said last
  // What the layer costs: the frames it looked at, and the milliseconds it took with them.
  frames: 0, ms: 0, slowestMs: 0,
};
talvik.text = text;

// Line drawing, block elements and shades: the frames, the backdrop and the art page's picture.
function isDrawing(codePoint) {
  return codePoint >= 0x2500 && codePoint <= 0x259F;
}

// Once the layout is known: the rows, fitted to the canvas, and the focus on the screen.
function startText() {
  text.glyphs = layout.glyphs.map((codePoint) =>
    isDrawing(codePoint) || codePoint === 0xA0 ? ' ' : String.fromCodePoint(codePoint));
  text.shown = new Uint8Array(kRows * kColumns);
  text.colours = new Uint8Array(kRows * kColumns);
  const rows = document.createElement('div');
  rows.id = 'rows';
  for (let row = 0; row < kRows; ++row) {
    const line = document.createElement('div');
    line.appendChild(document.createTextNode(''));
    rows.appendChild(line);
    text.rows.push(line);
  }
  text.shown.fill(0x20);
  textLayer.appendChild(rows);
  new ResizeObserver(fitText).observe(textLayer);
  fitText();
  textLayer.focus({ preventScroll: true });
}

// The rows at the canvas's size, whatever it is (fractional too): a row's height is a 25th of
// it, the font as tall, and the rows scaled across so that 80 characters span its width exactly.
function fitText() {
  const box = textLayer.getBoundingClientRect();
  if (!box.width || !box.height) return;
  const rowHeight = box.height / kRows;
  const fontSize = rowHeight / 1.2;
  const family = getComputedStyle(textLayer).fontFamily;
  const measure = fitText.context ||= document.createElement('canvas').getContext('2d');
  measure.font = `${fontSize}px ${family}`;
  const advance = measure.measureText('M'.repeat(kColumns)).width;
  const rows = document.getElementById('rows');
  rows.style.fontSize = `${fontSize}px`;
  rows.style.lineHeight = `${rowHeight}px`;
  rows.style.width = `${advance}px`;
  rows.style.transform = `scaleX(${box.width / advance})`;
  for (const line of text.rows) line.style.height = `${rowHeight}px`;
}

// After each frame the canvas shows (`base`: its address): the rows that changed, where the
// reader is, and what to say.
function showText(base) {
  if (!text.glyphs) return;
  const started = performance.now();
  const bytes = Module.HEAPU8, cells = base + layout.frame.cells;
  // Colours count too: a menu's highlight moves by them alone.
  let changed = false;
  for (let row = 0; row < kRows; ++row) {
    const from = row * kColumns;
    let same = true;
    for (let column = 0; column < kColumns; ++column) {
      const at = cells + (from + column) * 2;
      const code = bytes[at], attribute = bytes[at + 1];
      if (code !== text.shown[from + column]) {
        text.shown[from + column] = code;
        same = false;
      }
      if (attribute !== text.colours[from + column]) {
        text.colours[from + column] = attribute;
        changed = true;
      }
    }
    if (same) continue;
    changed = true;
    replaceText(text.rows[row].firstChild, rowText(row).trimEnd());
  }
  const view = new DataView(bytes.buffer);
  const place = view.getUint32(base + layout.frame.location, true);
  const moved = place !== text.place;
  text.place = place;
  if (moved) {
    text.title = Module.UTF8ToString(base + layout.frame.title);
    followPlace(place, text.title);
  }
  if (changed || moved) sayWhatChanged(base, place, moved);
  const ms = performance.now() - started;
  ++text.frames;
  text.ms += ms;
  text.slowestMs = Math.max(text.slowestMs, ms);
}

// Only the characters that changed are replaced, so that a selection or a found word elsewhere
// in the row stays where it is (the clock changes a digit a second). A row keeps no spaces at its
// end: a blank row is empty, and nothing reads it out.
function replaceText(node, line) {
  const old = node.data;
  if (old === line) return;
  let head = 0;
  while (head < old.length && head < line.length && old[head] === line[head]) ++head;
  let tail = 0;
  while (tail < old.length - head && tail < line.length - head &&
         old[old.length - 1 - tail] === line[line.length - 1 - tail]) ++tail;
  node.replaceData(head, old.length - head - tail, line.slice(head, line.length - tail));
}

function rowText(row) {
  let line = '';
  for (let column = 0; column < kColumns; ++column) {
    line += text.glyphs[text.shown[row * kColumns + column]];
  }
  return line;
}

// ---- The live region ----

function say(message) {
  if (!message || message === text.said) return;
  text.said = message;
  spoken.textContent = message;
}

// The end of the run, which the page shows too.
function sayEnded() {
  say('The reader has ended.');
}

// The words of rows `first` to `last`, columns `left` to `right` (1-based), a line a row, the
// blank rows left out.
function linesIn(first, last, left, right) {
  const lines = [];
  for (let row = first; row <= last; ++row) {
    const line = rowText(row - 1).slice(left - 1, right).trim();
    if (line) lines.push(line.replace(/ {2,}/g, ' '));
  }
  return lines;
}

// The item the menu highlights: the longest run of cells in the bar's colours (a green
// background), from `left` on; at a section's menu, the main menu's line behind the box shows a
// little of its bar too, left of the box.
function highlightedItem(base, left) {
  const bytes = Module.HEAPU8, cells = base + layout.frame.cells;
  let best = null, bestLength = 0;
  for (let row = 1; row <= kRows; ++row) {
    let start = 0;
    for (let column = left; column <= kColumns + 1; ++column) {
      const green = column <= kColumns &&
                    ((bytes[cells + ((row - 1) * kColumns + column - 1) * 2 + 1] >> 4) & 7) === 2;
      if (green && !start) start = column;
      if (!green && start) {
        if (column - start > bestLength) {
          bestLength = column - start;
          best = linesIn(row, row, start, column - 1)[0] || null;
        }
        start = 0;
      }
    }
  }
  return best;
}

// What the live region says after a frame: at a menu, the highlighted item when it moves (with
// the menu's name as it opens); on a page, its words when they change (a page opens, the next
// page of an entry follows); at the title screen, its words.
function sayWhatChanged(base, place, moved) {
  const placed = (place & layout.frame.placed) !== 0;
  const section = (place >> 8) & 0xFF, entry = place & 0xFF;
  if (placed && entry === 0) {
    const item = highlightedItem(base, section === 0 ? 1 : 6);
    if (!item) return;
    const menu = text.title ? `${text.title}: ` : '';
    say(moved ? menu + item : item);
    return;
  }
  // A framed page's words are inside its frame; the title and the art page have the whole
  // screen, but for the prompt's row.
  const framed = placed && !(section === 8 && entry === 2);
  const lines = framed ? linesIn(5, 23, 2, 78)
                       : linesIn(1, 23, 1, kColumns).concat(linesIn(25, 25, 1, kColumns));
  let message = lines.slice(0, kSpokenLines).join('\n');
  if (message.length > kSpokenCharacters) message = message.slice(0, kSpokenCharacters);
  say(message);
}

// ---- Selection and copy ----

// The part of the selection over the screen, a line a row; null when it holds none of the screen.
// Select-all (Ctrl+A) takes the bar under the screen too, which a copy leaves out.
function selectedScreenText() {
  const selection = getSelection();
  if (!selection || selection.isCollapsed || !selection.rangeCount) return null;
  const range = selection.getRangeAt(0);
  if (!range.intersectsNode(textLayer)) return null;
  const lines = [];
  for (const row of text.rows) {
    const node = row.firstChild;
    if (!range.intersectsNode(node)) continue;
    const from = range.startContainer === node ? range.startOffset : 0;
    const to = range.endContainer === node ? range.endOffset : node.length;
    lines.push(node.data.slice(from, to));
  }
  return lines.join('\n');
}

// A copy of the screen's text is its lines as the screen shows them: without the spaces the
// frame and the window's margins leave on the right, or the indent they all share on the left.
function copiedText(raw) {
  const lines = raw.replace(/\u00A0/g, ' ').split('\n').map((line) => line.trimEnd());
  while (lines.length && !lines[0]) lines.shift();
  while (lines.length && !lines[lines.length - 1]) lines.pop();
  const indents = lines.filter((line) => line).map((line) => line.length - line.trimStart().length);
  const shared = indents.length ? Math.min(...indents) : 0;
  return lines.map((line) => line.slice(shared)).join('\n');
}

document.addEventListener('copy', (event) => {
  const selected = selectedScreenText();
  if (selected === null) return;
  event.clipboardData.setData('text/plain', copiedText(selected));
  event.preventDefault();
});

// ---- Keys ----

// Whether a key press is the reader's. Tab moves the focus among the page's controls, as on any
// page, and a control that has the focus takes its keys; the browser keeps its find (Ctrl+F, F3,
// Ctrl+G), select-all (Ctrl+A) and, while text of the screen is selected, copy (Ctrl+C, which is
// otherwise the break, and Ctrl+Insert). The reader's own keys use none of these.
function forTheReader(event) {
  const focus = document.activeElement;
  if (focus && focus !== document.body && focus !== textLayer &&
      !focus.contains(textLayer)) return false;
  if (event.key === 'Tab' || event.key === 'F3') return false;
  if ((event.ctrlKey || event.metaKey) && !event.altKey) {
    const key = event.key.toLowerCase();
    if (key === 'f' || key === 'g' || key === 'a') return false;
    if ((key === 'c' || key === 'insert') && selectedScreenText() !== null) return false;
  }
  return true;
}

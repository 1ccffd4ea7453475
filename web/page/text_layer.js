// The screen as text, for everyone: over the canvas, the rows of the frame on it as real text,
// transparent, in a font scaled so that every character stands over its cell, so that it can be
// selected and copied and found with the browser's find. Screen readers read the screen's meaning
// beside them instead (screen_tree.js), which says each word once. The characters
// are the program's own CP437 glyphs (layout.glyphs); the frames' lines, blocks and shades show
// as spaces, as they are no words.
import { layout, talvik } from './bridge.js';
import { program } from './program.js';

const textLayer = document.getElementById('text');

const text = {
  glyphs: null, // the string each CP437 code shows as
  rows: [], // one element a row, each with one text node
  shown: null, // the codes each row shows
  // What the layer costs: the frames it looked at, and the milliseconds it took with them.
  frames: 0,
  ms: 0,
  slowestMs: 0,
};
talvik.text = text;

// Line drawing, block elements and shades: the frames, the backdrop and the art page's picture.
function isDrawing(codePoint) {
  return codePoint >= 0x2500 && codePoint <= 0x259f;
}

// Once the layout is known: the rows, fitted to the canvas.
export function startText() {
  const { rows, columns } = layout.frame;
  text.glyphs = layout.glyphs.map((codePoint) =>
    isDrawing(codePoint) || codePoint === 0xa0 ? ' ' : String.fromCodePoint(codePoint),
  );
  text.shown = new Uint8Array(rows * columns);
  const lines = document.createElement('div');
  lines.id = 'rows';
  lines.setAttribute('aria-hidden', 'true');
  for (let row = 0; row < rows; ++row) {
    const line = document.createElement('div');
    line.appendChild(document.createTextNode(''));
    lines.appendChild(line);
    text.rows.push(line);
  }
  text.shown.fill(0x20);
  textLayer.prepend(lines);
  new ResizeObserver(fitText).observe(textLayer);
  fitText();
}

// The screen has the focus, so that the next key is the reader's: once the page shows itself, and
// again coming back to it.
export function focusScreen() {
  textLayer.focus({ preventScroll: true });
}

// The rows at the canvas's size, whatever it is (fractional too): set in a font of a fixed size,
// a row as tall as its line, then scaled both ways so that a row is a 25th of the canvas's height
// and 80 characters span its width exactly.
const FONT_PIXELS = 16;
const LINE_PIXELS = FONT_PIXELS * 1.2;
let measure = null;
function fitText() {
  const box = textLayer.getBoundingClientRect();
  if (!box.width || !box.height) return;
  const family = getComputedStyle(textLayer).fontFamily;
  measure ||= document.createElement('canvas').getContext('2d');
  measure.font = `${FONT_PIXELS}px ${family}`;
  const advance = measure.measureText('M'.repeat(layout.frame.columns)).width;
  const lines = document.getElementById('rows');
  lines.style.fontSize = `${FONT_PIXELS}px`;
  lines.style.lineHeight = `${LINE_PIXELS}px`;
  lines.style.width = `${advance}px`;
  const across = box.width / advance;
  const down = box.height / layout.frame.rows / LINE_PIXELS;
  lines.style.transform = `scale(${across}, ${down})`;
  for (const line of text.rows) line.style.height = `${LINE_PIXELS}px`;
}

// After each frame the canvas shows (`base`: its address): the rows that changed.
export function showText(base) {
  if (!text.glyphs) return;
  const { rows, columns } = layout.frame;
  const bytes = program.HEAPU8;
  const cells = base + layout.frame.cells;
  for (let row = 0; row < rows; ++row) {
    const from = row * columns;
    let same = true;
    for (let column = 0; column < columns; ++column) {
      const code = bytes[cells + (from + column) * 2];
      if (code !== text.shown[from + column]) {
        text.shown[from + column] = code;
        same = false;
      }
    }
    if (!same) replaceText(text.rows[row].firstChild, rowText(row).trimEnd());
  }
}

// What the text of the screen cost after one frame, in milliseconds.
export function countTextCost(ms) {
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
  while (
    tail < old.length - head &&
    tail < line.length - head &&
    old[old.length - 1 - tail] === line[line.length - 1 - tail]
  ) {
    ++tail;
  }
  node.replaceData(head, old.length - head - tail, line.slice(head, line.length - tail));
}

// The text of a row (from 0) as the screen shows it, spaces kept.
export function rowText(row) {
  const columns = layout.frame.columns;
  let line = '';
  for (let column = 0; column < columns; ++column) {
    line += text.glyphs[text.shown[row * columns + column]];
  }
  return line;
}

// ---- Selection and copy ----

// The part of the selection over the screen, a line a row; null when it holds none of the screen.
// Select-all (Ctrl+A) takes the bar under the screen too, which a copy leaves out.
export function selectedScreenText() {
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
  const lines = raw
    .replace(/\u00A0/g, ' ')
    .split('\n')
    .map((line) => line.trimEnd());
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

// Coming back to the page from the browser's history (Back from faq.html), the next key is the
// reader's, as at the start.
addEventListener('pageshow', (event) => {
  if (event.persisted && text.glyphs) focusScreen();
});

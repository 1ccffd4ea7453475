// The live region: says politely, in words, what changed on the screen (a page's text as it
// opens, the item highlighted at a menu, the end of the run), from the screen's text.
import { layout, placeOf } from './bridge.js';
import { program } from './program.js';
import { rowText } from './text_layer.js';

const spoken = document.getElementById('spoken');
// The most a page's announcement holds: the reading window's rows, a little over.
const SPOKEN_LINES = 20;
const SPOKEN_CHARACTERS = 2000;
let said = ''; // what the live region said last

function say(message) {
  if (!message || message === said) return;
  said = message;
  spoken.textContent = message;
}

// The end of the run, which the page shows too.
export function sayEnded() {
  say('The reader has ended.');
}

// The words of rows `first` to `last`, columns `left` to `right` (1-based), a line a row, the
// blank rows left out.
function linesIn(first, last, left, right) {
  const lines = [];
  for (let row = first; row <= last; ++row) {
    const line = rowText(row - 1)
      .slice(left - 1, right)
      .trim();
    if (line) lines.push(line.replace(/ {2,}/g, ' '));
  }
  return lines;
}

// The item the menu highlights: the longest run of cells in the bar's colours (a green
// background), from `left` on; at a section's menu, the main menu's line behind the box shows a
// little of its bar too, left of the box.
function highlightedItem(base, left) {
  const { rows, columns } = layout.frame;
  const bytes = program.HEAPU8;
  const cells = base + layout.frame.cells;
  let best = null;
  let bestLength = 0;
  for (let row = 1; row <= rows; ++row) {
    let start = 0;
    for (let column = left; column <= columns + 1; ++column) {
      const green =
        column <= columns &&
        ((bytes[cells + ((row - 1) * columns + column - 1) * 2 + 1] >> 4) & 7) === 2;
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

// What the live region says after a frame (`base`: its address) that changed a cell or the
// place (`word`, `title`; `moved`: the place is new): at a menu, the highlighted item when it
// moves (with the menu's name as it opens); on a page, its words when they change (a page opens,
// the next page of an entry follows); at the title screen, its words.
export function sayWhatChanged(base, word, title, moved) {
  const { placed, section, entry } = placeOf(word);
  if (placed && entry === 0) {
    const item = highlightedItem(base, section === 0 ? 1 : 6);
    if (!item) return;
    const menu = title ? `${title}: ` : '';
    say(moved ? menu + item : item);
    return;
  }
  // A framed page's words are inside its frame; the title and the art page have the whole
  // screen, but for the prompt's row.
  const { rows, columns } = layout.frame;
  const framed = placed && !(section === 8 && entry === 2);
  const lines = framed
    ? linesIn(5, 23, 2, 78)
    : linesIn(1, rows - 2, 1, columns).concat(linesIn(rows, rows, 1, columns));
  let message = lines.slice(0, SPOKEN_LINES).join('\n');
  if (message.length > SPOKEN_CHARACTERS) message = message.slice(0, SPOKEN_CHARACTERS);
  say(message);
}

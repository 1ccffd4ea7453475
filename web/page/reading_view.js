// The reading view: under the screen, the screen's meaning as ordinary text at the browser's own
// size, reflowed to the panel's width, for screens whose cells are too small to read (a phone
// held upright) or wherever the user turns it on. A page shows its heading and text, with
// "Continue" where the prompt waits; a menu shows its items as buttons, the highlighted one
// marked, each sending the key a tap on that item is. The screen above stays the reader's.
import { talvik } from './bridge.js';
import { blocksOf, choicesOf, itemWords, menuName, pictureWords } from './meaning_words.js';
import { sendKey } from './program.js';
import { giveTreeAway } from './screen_tree.js';
import { resumeAudio } from './sound.js';

const page = document.getElementById('page');
const panel = document.getElementById('reading');
const readingSwitch = document.getElementById('reading-switch');
const READING_KEY = 'talvik.reading';
// Below this width of a cell, in CSS pixels, the screen's words are too small to read.
const LEGIBLE_CELL = 8;
let shownMeaning = null;
let automatic = false; // what the cells' size asks for, where the user has not said

function remembered() {
  try {
    return localStorage.getItem(READING_KEY);
  } catch {
    return null; // storage refused
  }
}

function open() {
  const chosen = remembered();
  return chosen === null ? automatic : chosen === 'on';
}

// Whether the view is open, for a screen whose cells would be `cellWidth` CSS pixels wide
// without it, with room `under` it or not (screen.js leaves the view room when it is open).
export function readingWanted(cellWidth, under) {
  if (cellWidth > 0) automatic = under && cellWidth < LEGIBLE_CELL;
  const shown = open();
  readingSwitch.checked = shown;
  if (page.dataset.reading !== String(shown)) {
    page.dataset.reading = String(shown);
    panel.hidden = !shown;
    giveTreeAway(shown, shownMeaning);
    if (shown && shownMeaning) showReading(shownMeaning);
  }
  return shown;
}

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

function press(key, code) {
  resumeAudio();
  if (talvik.status !== null) return;
  sendKey(key, code);
}

function menuView(meaning) {
  const parts = [element('h2', '', menuName(meaning))];
  const list = element('ul', 'choices');
  for (const { item, number, key } of choicesOf(meaning)) {
    const button = element('button', '', itemWords(item));
    button.type = 'button';
    if (number === meaning.highlighted) button.setAttribute('aria-current', 'true');
    if (key) button.addEventListener('click', () => press(key.key, key.code));
    else button.disabled = true;
    const entry = element('li');
    entry.appendChild(button);
    list.appendChild(entry);
  }
  parts.push(list);
  return parts;
}

function pageView(meaning) {
  const parts = [];
  if (meaning.heading) parts.push(element('h2', '', meaning.heading));
  if (meaning.pages > 1) {
    parts.push(element('p', 'page', `Page ${meaning.page} of ${meaning.pages}`));
  }
  let first = true;
  for (const block of blocksOf(meaning)) {
    if (block.picture) {
      parts.push(element('p', 'picture', `Picture: ${pictureWords(block)}`));
    } else {
      const skip = first && block.lines[0] === meaning.heading ? 1 : 0;
      // Prose flows as one paragraph; a line set in columns keeps a line of its own.
      let paragraph = null;
      let aligned = false;
      block.lines.slice(skip).forEach((line, index) => {
        const columns = block.aligned[index + skip];
        if (paragraph && !columns && !aligned) {
          paragraph.textContent += ` ${line}`;
          return;
        }
        paragraph = element('p', columns ? 'columns' : '', line);
        aligned = columns;
        parts.push(paragraph);
      });
    }
    first = false;
  }
  if (meaning.promptWaits) {
    const button = element('button', 'continue', 'Continue');
    button.type = 'button';
    button.addEventListener('click', () => press('Enter', 'Enter'));
    parts.push(button);
  }
  return parts;
}

// After the program said anew what its screen means.
export function showReading(meaning) {
  shownMeaning = meaning;
  if (panel.hidden) return;
  const parts =
    meaning.kind === 'menu' ? menuView(meaning) : meaning.kind === 'end' ? [] : pageView(meaning);
  const focused = panel.contains(document.activeElement);
  panel.replaceChildren(...parts);
  panel.scrollTop = 0;
  // A user going through the view by keys stays in it.
  if (focused) (panel.querySelector('[aria-current], button:not([disabled])') ?? panel).focus();
}

readingSwitch.addEventListener('change', () => {
  try {
    localStorage.setItem(READING_KEY, readingSwitch.checked ? 'on' : 'off');
  } catch {
    // Not remembered, but changed all the same.
  }
  dispatchEvent(new Event('resize'));
});

// The screen in the accessibility tree, from what the program says it means: a menu as a list of
// choices under its title, the highlighted one selected (and the screen's active descendant); a
// page as an article under its heading with its text, each picture by its words; and the header
// row as one banner line without its ticking clock. The rows of text over the canvas are hidden
// from it (they stay for selection, copying and find), so each word is in the tree once.
import { choicesOf, blocksOf, itemWords, menuName, pictureWords } from './meaning_words.js';
import { rowText } from './text_layer.js';

const screenText = document.getElementById('text');
const tree = document.createElement('div');
tree.className = 'unseen';
screenText.appendChild(tree);
const banner = document.getElementById('banner');
// The screens drawn on the desktop, whose first rows are the header.
const ON_THE_DESKTOP = new Set(['menu', 'entry', 'credits']);
// The header's clock, at the end of its row ("9:05:07p").
const CLOCK = /\s+\d{1,2}:\d{2}(:\d{2})?\s*[ap]?\s*$/;
// Whether the reading view holds the screen's words in its stead.
let givenAway = false;

function element(tag, attributes, text) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text !== undefined) made.textContent = text;
  return made;
}

// The id of the option that stands for item `number` of a menu.
export function choiceId(number) {
  return `choice-${number}`;
}

function menuTree(meaning) {
  const parts = [element('h2', { id: 'meaning-title' }, menuName(meaning))];
  const list = element('div', { role: 'listbox', 'aria-labelledby': 'meaning-title' });
  for (const { item, number } of choicesOf(meaning)) {
    const selected = number === meaning.highlighted;
    list.appendChild(
      element(
        'div',
        { role: 'option', id: choiceId(number), 'aria-selected': String(selected) },
        itemWords(item),
      ),
    );
  }
  parts.push(list);
  return parts;
}

function pageTree(meaning) {
  const article = element('article', meaning.heading ? { 'aria-labelledby': 'meaning-title' } : {});
  if (meaning.heading) article.appendChild(element('h2', { id: 'meaning-title' }, meaning.heading));
  if (meaning.pages > 1) {
    article.appendChild(element('p', {}, `Page ${meaning.page} of ${meaning.pages}`));
  }
  let first = true;
  for (const block of blocksOf(meaning)) {
    if (block.picture) {
      article.appendChild(element('p', { role: 'img', 'aria-label': pictureWords(block) }));
    } else {
      const lines =
        first && block.lines[0] === meaning.heading ? block.lines.slice(1) : block.lines;
      if (lines.length) article.appendChild(element('p', {}, lines.join('\n')));
    }
    first = false;
  }
  return [article];
}

// After the program said anew what its screen means.
export function showTree(meaning) {
  const menu = meaning.kind === 'menu';
  const parts =
    givenAway || meaning.kind === 'end' ? [] : menu ? menuTree(meaning) : pageTree(meaning);
  tree.replaceChildren(...parts);
  if (menu && !givenAway) {
    screenText.setAttribute('aria-activedescendant', choiceId(meaning.highlighted));
  } else {
    screenText.removeAttribute('aria-activedescendant');
  }
  banner.hidden = !ON_THE_DESKTOP.has(meaning.kind);
}

// After each frame: the header's words, but for its clock, when they change (the date, once a
// day), and never read out as they do.
export function followBanner() {
  if (banner.hidden) return;
  const words = rowText(1).replace(CLOCK, '').trim().replace(/ {2,}/g, ' ');
  if (banner.textContent !== words) banner.textContent = words;
}

// The reading view shows the screen's words in the tree's place while it is open.
export function giveTreeAway(given, meaning) {
  givenAway = given;
  if (meaning) showTree(meaning);
}

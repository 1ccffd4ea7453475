// The screen in the accessibility tree, from what the program says it means: a menu as a list of
// choices under its title, the highlighted one selected (and the screen's active descendant); a
// page as an article under its heading with its text, each picture by its words; and the header
// row as one banner line without its ticking clock. The rows of text over the canvas are hidden
// from it (they stay for selection, copying and find), so each word is in the tree once.
import { choicesOf, blocksOf, itemWords, menuName, pictureWords } from './meaning_words.js';

const screenText = document.getElementById('text');
const tree = document.createElement('div');
tree.className = 'unseen';
screenText.appendChild(tree);
const banner = document.getElementById('banner');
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
  // The header bar's words but its clock, as the program says them: never read out as it ticks.
  banner.hidden = !meaning.banner;
  if (meaning.banner && banner.textContent !== meaning.banner) banner.textContent = meaning.banner;
}

// The reading view shows the screen's words in the tree's place while it is open.
export function giveTreeAway(given, meaning) {
  givenAway = given;
  if (meaning) showTree(meaning);
}

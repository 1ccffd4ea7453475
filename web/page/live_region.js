// The live region: says politely, once, what changed on the screen, from what the program says
// the screen means: a menu's title and highlighted item as it opens, the item as the highlight
// moves, a page's heading and text as it opens, each next page, the end of the run.
import { talvik } from './bridge.js';
import { choicesOf, itemWords, menuName, pageText } from './meaning_words.js';

const spoken = document.getElementById('spoken');
// What was said stays in the region this long, then leaves it, so that the tree holds the
// screen's words once.
const KEPT_MS = 1500;
let said = ''; // what the live region said last
let clearing = 0;
// Every announcement in order, for the tests.
talvik.said = [];

function say(message) {
  if (!message || message === said) return;
  said = message;
  talvik.said.push(message);
  spoken.textContent = message;
  clearTimeout(clearing);
  clearing = setTimeout(() => {
    spoken.textContent = '';
  }, KEPT_MS);
}

// The end of the run, which the page shows too.
export function sayEnded() {
  say('The reader has ended.');
}

// Which screen a meaning is of: two meanings of one screen differ only by what moved on it (a
// menu's highlight; the art page's picture, risen).
function screenOf(meaning) {
  return `${meaning.kind} ${meaning.section} ${meaning.entry} ${meaning.page}`;
}

function highlightedWords(meaning) {
  const choice = choicesOf(meaning).find((c) => c.number === meaning.highlighted);
  return choice ? itemWords(choice.item) : '';
}

// After the program said anew what its screen means (`previous`: what it said before, or null).
export function sayMeaning(meaning, previous) {
  const opened = !previous || screenOf(previous) !== screenOf(meaning);
  switch (meaning.kind) {
    case 'menu': {
      const item = highlightedWords(meaning);
      say(opened ? `${menuName(meaning)}: ${item}` : item);
      return;
    }
    case 'end':
      sayEnded();
      return;
    default: {
      if (!opened) return;
      const text = pageText(meaning);
      const page = meaning.page > 1 ? `page ${meaning.page} of ${meaning.pages}` : '';
      const heading = [meaning.heading, page].filter((part) => part).join(', ');
      say([heading, text].filter((part) => part).join('\n'));
    }
  }
}

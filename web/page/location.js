// Links into the document. The address names where the reader is (#3.2 an entry or a credits
// page, #3 a section's menu, nothing at the title and the main menu), and the tab's title says it
// ("TALVIK — 3.2 Sega Master System and Game Gear Roms"), both as the program tells it with each
// frame. An address with a place opens there by the reader's ordinary path: the keys a user
// would press, typed ahead at the start (Enter at the title, the section's digit, the entry's).
// An address changed while the page runs is followed from the menus with keys that can do no
// harm wherever they land (digits, and B, which only leaves a section's menu); while a page is
// open the reader waits for its Enter, which stays the user's, and goes on once it is closed.
import { layout, placeOf, talvik } from './bridge.js';
import { program, sendKey } from './program.js';

const steering = {
  seen: false, // whether a frame has been shown
  place: 0, // the location word of the frame shown last
  title: '', // and the place's title
  wanted: null, // { section, entry }: where an address changed meanwhile asks to go
  typedAt: 0, // when the last key on the way was typed
  arriving: null, // { section, entry }: the start's place, while the keys typed ahead
  // for it are on their way (the address keeps naming it meanwhile)
};
// A key on the way that has changed nothing in this long has done nothing: the place it asks
// for is not there (#3.9), and the way is given up.
const STEP_MS = 2000;
// The keys typed ahead at the start reach their place within this long, the program's start-up
// included, unless the document has no such place.
const ARRIVAL_MS = 5000;

// { section, entry } for an address "#3.2" or "#3", null for any other.
function placeNamed(hash) {
  const match = /^#([1-8])(?:\.([1-9]))?$/.exec(hash);
  return match ? { section: Number(match[1]), entry: Number(match[2] || 0) } : null;
}

function typeDigit(digit) {
  sendKey(String(digit), `Digit${digit}`);
}

// At the start, once the program is there: the way to the place the address names, typed ahead.
export function startLocation() {
  const wanted = placeNamed(location.hash);
  if (!wanted) return;
  steering.arriving = wanted;
  // A place the document has not (#3.9) is never reached: the address then says where the reader
  // is after all.
  setTimeout(() => {
    steering.arriving = null;
    followPlace(steering.place, steering.title);
  }, ARRIVAL_MS);
  sendKey('Enter', 'Enter');
  typeDigit(wanted.section);
  if (wanted.entry) typeDigit(wanted.entry);
}

// After each frame the canvas shows (`base`: its address): where the reader is, { word, title,
// moved }, moved when that changed with this frame.
export function followFrame(base) {
  const word = new DataView(program.HEAPU8.buffer).getUint32(base + layout.frame.location, true);
  const moved = !steering.seen || word !== steering.place;
  steering.seen = true;
  if (moved) followPlace(word, program.UTF8ToString(base + layout.frame.title));
  return { word, title: steering.title, moved };
}

// The reader is somewhere else (`word`: kPlaced | section << 8 | entry): the address and the
// title say so, and a way under way goes on.
function followPlace(word, title) {
  steering.place = word;
  steering.title = title;
  const { placed, section, entry } = placeOf(word);
  const arriving = steering.arriving;
  if (arriving) {
    // The screens on the way (the title, the main menu) leave the address as the link gave it.
    if (!placed || arriving.section !== section || arriving.entry !== entry) return;
    steering.arriving = null;
  }
  const hash = !placed || section === 0 ? '' : entry ? `#${section}.${entry}` : `#${section}`;
  if (hash !== location.hash) {
    history.replaceState(history.state, '', hash || location.pathname + location.search);
  }
  document.title = title ? `TALVIK — ${title}` : 'TALVIK';
  steer();
}

// One key toward the wanted place, typed once the reader has shown what the last one did.
function steer() {
  const wanted = steering.wanted;
  if (!wanted || talvik.status !== null) return;
  const { placed, section, entry } = placeOf(steering.place);
  const now = performance.now();
  if (
    (placed && section === wanted.section && entry === wanted.entry) ||
    (steering.typedAt && now - steering.typedAt > STEP_MS)
  ) {
    steering.wanted = null;
    return;
  }
  steering.typedAt = now;
  if (!placed) {
    sendKey('Enter', 'Enter'); // the title's
  } else if (entry !== 0) {
    steering.typedAt = 0; // a page: its Enter is the user's
  } else if (section !== wanted.section) {
    if (section === 0) typeDigit(wanted.section);
    else sendKey('b', 'KeyB'); // Back
  } else {
    typeDigit(wanted.entry);
  }
}

addEventListener('hashchange', () => {
  if (!layout) return;
  const wanted = location.hash ? placeNamed(location.hash) : { section: 0, entry: 0 };
  steering.wanted = wanted;
  steering.typedAt = 0;
  steer();
});

// How the program waits: busy, as it always has, or sleeping ("Spare the processor"). The switch
// changes it at once, through a word of the bridge the program looks at whenever it waits, and
// is remembered for the next visit; a touch device starts sleeping, and a hidden tab sleeps
// whatever the switch says. The query string's TALVIK_WAIT, when it has one, decides the start.
import { bridgeWord, layout } from './bridge.js';
import { program } from './program.js';
import { touchScreen } from './touch.js';

const sleepBox = document.getElementById('sleep');
const WAIT_KEY = 'talvik.wait';

function rememberedWait() {
  try {
    return localStorage.getItem(WAIT_KEY);
  } catch {
    return null; // storage refused (a private window, a sandbox)
  }
}

// The wait to start with, as the switch shows it: true for the sleeping wait.
function startingWait() {
  const asked = new URLSearchParams(location.search).get('TALVIK_WAIT');
  if (asked !== null) return asked === 'sleep';
  const remembered = rememberedWait();
  if (remembered !== null) return remembered === 'sleep';
  return touchScreen;
}
sleepBox.checked = startingWait();

// Whether the switch says to spare the processor.
export function sparing() {
  return sleepBox.checked;
}

// For the program's environment at its start.
export function waitEnvironment() {
  return sleepBox.checked ? { TALVIK_WAIT: 'sleep' } : {};
}

// Once the layout is known, and whenever the switch or the tab's visibility changes.
export function tellWait() {
  if (!layout) return;
  const sleeping = sleepBox.checked || document.visibilityState === 'hidden';
  Atomics.store(
    program.HEAPU32,
    bridgeWord(layout.bridge.wantedWait),
    sleeping ? layout.bridge.waitSleep : layout.bridge.waitBusy,
  );
}

sleepBox.addEventListener('change', () => {
  try {
    localStorage.setItem(WAIT_KEY, sleepBox.checked ? 'sleep' : 'busy');
  } catch {
    // Not remembered, but changed all the same.
  }
  tellWait();
});
document.addEventListener('visibilitychange', tellWait);

// Less motion: where the user asks for it (prefers-reduced-motion), the program is told through
// a word of the bridge, which it looks at as it draws; its prompt then keeps its first colours
// and no character blinks. Nothing else changes, the pace of every pause least of all.
import { bridgeWord, layout } from './bridge.js';
import { program } from './program.js';

const lessMotion = matchMedia('(prefers-reduced-motion: reduce)');

// Once the layout is known, and whenever the preference changes.
export function tellMotion() {
  if (!layout) return;
  Atomics.store(
    program.HEAPU32,
    bridgeWord(layout.bridge.reducedMotion),
    lessMotion.matches ? 1 : 0,
  );
}

lessMotion.addEventListener('change', tellMotion);

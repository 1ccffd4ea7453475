// Key presses go to the program (those that are the reader's: see key_policy.js), which says
// what became of them: taken, not the reader's, or the full screen's (Alt+Enter).
import { layout, talvik } from './bridge.js';
import { toggleFullscreen } from './fullscreen.js';
import { forTheReader } from './key_policy.js';
import { sendKey } from './program.js';
import { resumeAudio } from './sound.js';

// What the program answers of a key it was given.
const NOT_THE_READERS = 0;
const FULL_SCREEN = 2;

addEventListener('keydown', (event) => {
  resumeAudio();
  if (talvik.status !== null || !layout || !forTheReader(event)) return;
  // The on-screen keys' own (Enter or Space on one of them is its click).
  if (event.target instanceof Element && event.target.closest('#keypad')) return;
  const modifiers =
    (event.shiftKey ? 1 : 0) |
    (event.ctrlKey ? 2 : 0) |
    (event.altKey ? 4 : 0) |
    (event.metaKey ? 8 : 0);
  const answer = sendKey(event.key, event.code, modifiers);
  if (answer === FULL_SCREEN && !event.repeat) toggleFullscreen();
  if (answer !== NOT_THE_READERS) event.preventDefault();
});

'use strict';
// Keys and the bar under the screen: key presses go to the program (those that are the reader's:
// see forTheReader), which says what became of them; Alt+Enter and the button toggle full
// screen; Start again starts again.

addEventListener('keydown', (event) => {
  resumeAudio();
  if (talvik.status !== null || !layout || !forTheReader(event)) return;
  // The on-screen keys' own (Enter or Space on one of them is its click).
  if (event.target instanceof Element && event.target.closest('#keypad')) return;
  const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                    (event.altKey ? 4 : 0) | (event.metaKey ? 8 : 0);
  const answer = Module.ccall('talvik_page_key', 'number', ['string', 'string', 'number'],
                              [event.key, event.code, modifiers]);
  if (answer === 2 && !event.repeat) toggleFullscreen();
  if (answer !== 0) event.preventDefault();
});

// In full screen the page asks for every key (where the browser can give them: Esc, Ctrl+W and
// the like then reach the reader, and holding Esc leaves full screen).
function toggleFullscreen() {
  const page = document.getElementById('page');
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (page.requestFullscreen) {
    page.requestFullscreen().then(() => navigator.keyboard?.lock?.()).catch(() => {});
  }
}
document.getElementById('fullscreen').addEventListener('click', (event) => {
  toggleFullscreen();
  event.currentTarget.blur();
});
// Again from the title, wherever the address says the reader was.
document.getElementById('again').addEventListener('click', () => {
  location.href = location.pathname + location.search;
});

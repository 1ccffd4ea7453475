// On a touch screen, a row of keys under the screen sends what a phone has no key for, as the
// keyboard would; where the screen leaves no room for the bar, one more key brings it up.
import { layout, talvik } from './bridge.js';
import { sendKey } from './program.js';
import { resumeAudio } from './sound.js';
import { touchScreen } from './touch.js';

const keypad = document.getElementById('keypad');

function pressKey(button) {
  resumeAudio();
  if (talvik.status !== null || !layout) return;
  sendKey(button.dataset.key, button.dataset.key);
}

keypad.hidden = !touchScreen;
for (const button of keypad.querySelectorAll('button[data-key]')) {
  button.addEventListener('click', () => pressKey(button));
}

const page = document.getElementById('page');
const more = document.getElementById('more');
more.addEventListener('click', () => {
  const open = page.dataset.bar !== 'open';
  page.dataset.bar = open ? 'open' : '';
  more.setAttribute('aria-expanded', String(open));
});

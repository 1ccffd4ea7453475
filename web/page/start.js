// The start: the program (talvik.js, started by isolation.js once the page is isolated) runs on a
// thread of its own; the page gives it its environment and its tune, reads the layout it tells,
// starts the screen, the text and the sound, and shows how it ended.
import { readLayout, talvik } from './bridge.js';
import { sayEnded, sayMeaning } from './live_region.js';
import { followFrame, startLocation } from './location.js';
import { tellMotion } from './motion.js';
import { program } from './program.js';
import { showReading } from './reading_view.js';
import { startScreen } from './screen.js';
import { showTree } from './screen_tree.js';
import { beep, hideNotice, showNotice, startAudio } from './sound.js';
import { countTextCost, focusScreen, showText, startText } from './text_layer.js';
import { sparing, tellWait, waitEnvironment } from './wait.js';

const endedLine = document.getElementById('ended');

// The page's query string is the program's whole environment (?WINDIR=C:\WINDOWS, say).
function environment() {
  const entries = {};
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) {
    entries[name] = undefined; // emscripten's defaults, left out
  }
  for (const [name, value] of new URLSearchParams(location.search)) entries[name] = value;
  return entries;
}

// What the program said its screen means, last.
let meaningShown = null;

// After each frame the canvas shows (`base`: its address): where the reader is, the screen's
// text, and, when the program has said anew what the screen means, the tree, the live region and
// the reading view.
function frameShown(base) {
  const started = performance.now();
  followFrame(base);
  showText(base);
  const meaning = talvik.meaning();
  if (meaning && meaning !== meaningShown) {
    showTree(meaning);
    showReading(meaning);
    sayMeaning(meaning, meaningShown);
    meaningShown = meaning;
  }
  countTextCost(performance.now() - started);
}

// The program's settings, before its script loads. The tune is fetched at once, beside the
// program; without it the reader runs silently.
export function prepareProgram() {
  const tune = fetch('TALVIK.DAT')
    .then((r) => (r.ok ? r.arrayBuffer() : null))
    .catch(() => null);
  Object.assign(program, {
    preRun: [
      () => {
        Object.assign(program.ENV, waitEnvironment(), environment());
        program.addRunDependency('tune');
        tune.then((bytes) => {
          if (bytes) program.FS.writeFile('/TALVIK.DAT', new Uint8Array(bytes));
          program.removeRunDependency('tune');
        });
      },
    ],
    onRuntimeInitialized() {
      readLayout();
      tellWait();
      tellMotion();
      startAudio(sparing());
      startScreen({ frameShown, bellRung: beep, passed: showNotice, shown: focusScreen });
      startText();
      startLocation();
    },
    // The program stopped on an error, on any of its threads (a file it could not load or
    // compile, a fault): the page says so instead of standing still.
    onAbort(what) {
      window.talvikCannotRun.sayFailed(String(what));
    },
    onExit(status) {
      talvik.status = status;
      endedLine.hidden = false;
      hideNotice();
      sayEnded();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  });
}

// Again from the title, wherever the address says the reader was.
document.getElementById('again').addEventListener('click', () => {
  location.href = location.pathname + location.search;
});

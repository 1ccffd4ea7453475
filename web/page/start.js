'use strict';
// The start: the program (talvik.js, started by isolation.js once the page is isolated) runs on a
// thread of its own; the page gives it its environment and its tune, reads the layout it tells,
// starts the screen and the sound, and shows how it ended.

const endedLine = document.getElementById('ended');

// The tune is fetched at once, beside the program; without it the reader runs silently.
const tune = fetch('TALVIK.DAT').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);

// The page's query string is the program's whole environment (?WINDIR=C:\WINDOWS, say).
function environment() {
  const entries = {};
  for (const name of ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_']) {
    entries[name] = undefined;  // emscripten's defaults, left out
  }
  for (const [name, value] of new URLSearchParams(location.search)) entries[name] = value;
  return entries;
}

var Module = {
  preRun: [() => {
    Object.assign(Module.ENV, waitEnvironment(), environment());
    Module.addRunDependency('tune');
    tune.then((bytes) => {
      if (bytes) Module.FS.writeFile('/TALVIK.DAT', new Uint8Array(bytes));
      Module.removeRunDependency('tune');
    });
  }],
  onRuntimeInitialized() {
    readLayout();
    tellWait();
    startAudio();
    startScreen();
    startText();
    startLocation();
  },
  onExit(status) {
    talvik.status = status;
    endedLine.hidden = false;
    notice.hidden = true;
    sayEnded();
  },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
};

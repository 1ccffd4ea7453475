// Starts the program once the page is cross-origin isolated: without isolation the browser gives
// the page no shared memory, and the program cannot run at all. A host that sends the two
// headers isolates the page itself; on one that cannot, the page's own service worker
// (service_worker.js) adds them, so the first visit registers it and loads the page again, once,
// through it. The same worker keeps the page's files for use offline. Where neither helps (no
// service workers, a private window that refuses them), the page says what its server must send.
// Where the browser lacks what the program needs, or the program cannot load, it says that.
import { program } from './program.js';

// The page's word where the reader cannot run (cannot_run.js, a script of index.html itself).
const cannotRun = window.talvikCannotRun;

const AGAIN = 'talvik.loaded-again-for-isolation';
const workers = navigator.serviceWorker;

// The tab's note that the page loaded itself again, holding the address it had then: read
// (null when there is none), written or removed. Undefined where the tab keeps nothing, and the
// page then does not load itself again (it could not tell a second time from the first).
function note(change) {
  try {
    if (change === null) sessionStorage.removeItem(AGAIN);
    else if (change !== undefined) sessionStorage.setItem(AGAIN, change);
    return sessionStorage.getItem(AGAIN);
  } catch {
    return undefined;
  }
}

// Loads the page again, through the worker, as a navigation that replaces this one. Not a
// reload: when the page that replaces this one (isolated, so in another browsing context group)
// is reloaded, chromium can bring this very document back from its back-forward cache instead.
// Going to an address with a fragment again would only scroll, so an empty part is added to
// its query (the environment stays the same), and the page takes its address back once loaded.
function loadAgain() {
  const [address, fragment] = location.href.split(/#(.*)/s);
  const target =
    fragment === undefined ? address : `${address}${address.includes('?') ? '&' : '?'}#${fragment}`;
  if (note(location.href) !== location.href) return false;
  location.replace(target);
  return true;
}

// The registration's newest worker runs (true), or it failed to install (false).
function activated(registration) {
  return new Promise((resolve) => {
    const worker = registration.active || registration.waiting || registration.installing;
    if (!worker) return resolve(false);
    const look = () => {
      if (worker.state === 'activated') resolve(true);
      if (worker.state === 'redundant') resolve(false);
    };
    worker.addEventListener('statechange', look);
    look();
  });
}

function register() {
  return workers.register('service_worker.js').catch((error) => {
    console.error(`The page's service worker: ${error.message}`);
    return null;
  });
}

function sayWhatTheServerMustSend() {
  cannotRun.sayUnisolated(document.getElementById('unisolated'));
}

// The program's main script and its threads' script, each fetched once: every thread of the
// program runs the main script in a worker of its own, and takes it from the page.
async function startProgram() {
  const [main, thread] = await Promise.all(
    ['talvik.js', 'talvik.worker.js'].map(async (name) => {
      const response = await fetch(name);
      if (!response.ok) throw new Error(`${name}: ${response.status}`);
      return response.blob();
    }),
  );
  const threadUrl = URL.createObjectURL(thread);
  program.mainScriptUrlOrBlob = main;
  program.locateFile = (path) => (path === 'talvik.worker.js' ? threadUrl : path);
  const script = document.createElement('script');
  script.src = URL.createObjectURL(main);
  // What the program's script throws and nothing catches (its memory refused, a thread's error)
  // ends the program, and a script that does not parse never starts; its own ways of ending a
  // run and of leaving a call are no errors.
  addEventListener('error', (event) => {
    if (event.filename !== script.src) return;
    if (event.error === 'unwind' || event.error?.name === 'ExitStatus') return;
    if (event.error instanceof SyntaxError) cannotRun.sayDamaged('talvik.js', event.message);
    else cannotRun.sayFailed(event.error?.message ?? event.message);
  });
  document.body.appendChild(script);
}

// Runs `then` once the program has loaded all it needs (its files are then in the HTTP cache,
// where the worker takes them from).
function whenLoaded(then) {
  const initialized = program.onRuntimeInitialized;
  program.onRuntimeInitialized = function () {
    if (initialized) initialized.call(this);
    then();
  };
}

// Once the program's settings are in place. What the program needs of the browser is checked
// first: without it the page says what is missing instead of starting.
export function startWhenIsolated() {
  const lacking = cannotRun.lacking(window.crossOriginIsolated);
  if (lacking.length > 0) {
    cannotRun.sayLacking(lacking);
  } else if (window.crossOriginIsolated) {
    if (!window.AudioWorkletNode) cannotRun.saySilent();
    const address = note();
    if (address) {
      if (address !== location.href) history.replaceState(history.state, '', address);
      note(null);
    }
    if (workers) {
      // A new build's worker that takes over while the program is still loading would serve it
      // the new build's files beside the old ones it has: the page starts again, all new.
      let loading = true;
      const before = workers.controller;
      workers.addEventListener('controllerchange', () => {
        if (loading && before) location.reload();
      });
      whenLoaded(() => {
        loading = false;
        register();
      });
    }
    startProgram().catch((error) => cannotRun.sayFailed(error.message));
  } else if (workers && note() === null) {
    register()
      .then((registration) => registration && activated(registration))
      .then((running) => running && loadAgain())
      .then((loading) => loading || sayWhatTheServerMustSend());
  } else {
    sayWhatTheServerMustSend();
  }
}

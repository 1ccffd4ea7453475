'use strict';
// The page's word where the reader cannot run, in the screen's place: what this browser lacks,
// which file of the page's folder is missing, or that the program stopped; and what the reader
// can do instead. A classic script that the build writes into index.html itself, since it must
// run where the page's modules do not: one module missing from the folder, and the browser runs
// none of them. The modules reach it as window.talvikCannotRun.
(() => {
  // (Its names stay inside this function: the program's script shares the page's global scope.)
  // What the program needs of the browser: the words that name it, and whether the browser has
  // it. Shared memory only counts once the page is isolated: before, no browser gives it.
  const needs = [
    { words: 'WebAssembly', has: () => typeof WebAssembly === 'object' },
    {
      words: 'shared memory (SharedArrayBuffer)',
      whenIsolated: true,
      has: () =>
        typeof SharedArrayBuffer === 'function' &&
        (typeof WebAssembly !== 'object' || sharedWasmMemory()),
    },
    { words: 'atomics (Atomics)', has: () => typeof Atomics === 'object' },
    { words: 'workers (Worker)', has: () => typeof Worker === 'function' },
  ];
  // The program's own files, beside the page's modules (the module script and its preloads).
  const programFiles = ['talvik.js', 'talvik.worker.js', 'talvik.wasm'];
  let said = false;

  function sharedWasmMemory() {
    try {
      new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true });
      return true;
    } catch {
      return false;
    }
  }

  // "a", "a and b", "a, b and c".
  function listed(words) {
    return words.length < 2
      ? words.join('')
      : `${words.slice(0, -1).join(', ')} and ${words.at(-1)}`;
  }

  // The plain version, at the entry the address names, if it names one.
  function plainVersion() {
    const link = document.createElement('a');
    link.href = `faq.html${/^#[0-9.]+$/.test(location.hash) ? location.hash : ''}`;
    link.textContent = 'read the FAQ as plain text';
    return link;
  }

  // A paragraph of words and elements (the link), in order.
  function paragraph(...parts) {
    const p = document.createElement('p');
    p.append(...parts);
    return p;
  }

  // The notice takes the screen's place; the screen, its keys and the switches beside it go.
  function show(cause, heading, ...paragraphs) {
    if (said) return;
    said = true;
    const notice = document.getElementById('cannot-run');
    const title = document.createElement('h1');
    title.textContent = heading;
    notice.replaceChildren(title, ...paragraphs);
    notice.dataset.cause = cause;
    notice.hidden = false;
    document.documentElement.classList.add('cannot-run');
    // The page stands as it will: it shows itself at once, as it does with its first frame.
    document.getElementById('page').dataset.shown = '';
    for (const id of ['screen-box', 'keypad']) document.getElementById(id).hidden = true;
    // Of the bar, only the plain version's link stays.
    for (const part of document.getElementById('bar').children) {
      if (part.localName !== 'a') part.hidden = true;
    }
    console.error(`${heading}: ${notice.textContent.slice(heading.length)}`);
  }

  // The files of the page's folder the program needs which the server does not give, each with
  // what the server said.
  async function missingFiles() {
    const modules = [
      ...document.querySelectorAll('script[type=module][src], link[rel=modulepreload]'),
    ].map((element) => element.getAttribute('src') ?? element.getAttribute('href'));
    const answers = await Promise.all(
      [...modules, ...programFiles].map(async (name) => {
        try {
          const response = await fetch(name, { method: 'HEAD', cache: 'no-store' });
          return response.ok ? null : `${name} (the server answers ${response.status})`;
        } catch {
          return `${name} (it cannot be fetched)`;
        }
      }),
    );
    return answers.filter((answer) => answer !== null);
  }

  function sayMissing(files) {
    show(
      'missing',
      'The reader cannot start: its folder is incomplete',
      paragraph(
        `The page's folder lacks ${files.length === 1 ? 'a file' : 'files'} the reader needs: ${listed(files)}.`,
      ),
      paragraph(
        'Build the page again, or copy the whole folder of the page to the server, every file in it. Meanwhile you can ',
        plainVersion(),
        '.',
      ),
    );
  }

  window.talvikCannotRun = {
    // The words for what this browser lacks of the program's needs, none when it has them all.
    lacking(isolated) {
      return needs
        .filter((need) => (isolated || !need.whenIsolated) && !need.has())
        .map((need) => need.words);
    },

    sayLacking(words) {
      show(
        'lacking',
        'The reader cannot run in this browser',
        paragraph(`This browser does not give the page what the reader needs: ${listed(words)}.`),
        paragraph(
          'You can ',
          plainVersion(),
          ` instead, or open this page in a browser that has ${listed(words)}.`,
        ),
      );
    },

    // The program could not be loaded, or it stopped (`reason`): a missing file is named, a
    // program file that does not compile or fit is damaged, anything else is told as it is.
    async sayFailed(reason) {
      if (said) return;
      const missing = await missingFiles();
      if (missing.length > 0) return sayMissing(missing);
      if (/CompileError|LinkError/.test(reason)) return this.sayDamaged('talvik.wasm', reason);
      const started = window.talvik?.framesDrawn > 0;
      show(
        'stopped',
        started ? 'The reader has stopped' : 'The reader stopped while starting',
        paragraph(`Its program ended with an error: ${reason}`),
        paragraph('Loading the page again may help. You can also ', plainVersion(), '.'),
      );
    },

    // The page is not isolated, and neither its server nor its worker can make it so: the words
    // that say what the server must send (`words`, an element of the page) go into the notice,
    // unless the worker is missing from the folder.
    async sayUnisolated(words) {
      // On a host that cannot isolate the page, its worker is what does: without it, say so.
      const worker = await fetch('service_worker.js', { method: 'HEAD', cache: 'no-store' }).catch(
        () => null,
      );
      if (worker?.status === 404) return sayMissing(['service_worker.js (the server answers 404)']);
      words.hidden = false;
      show(
        'unisolated',
        'The reader cannot run from this server',
        paragraph(words),
        paragraph('Meanwhile you can ', plainVersion(), '.'),
      );
    },

    // A file of the program's that is there but cannot be its own: cut short, or of another build.
    sayDamaged(file, reason) {
      show(
        'damaged',
        'The reader cannot start: its program is damaged',
        paragraph(
          `The page's ${file} is damaged, or comes from another build than the files beside it: ${reason}`,
        ),
        paragraph(
          'Build the page again, or copy the whole folder of the page to the server, every file in it. Meanwhile you can ',
          plainVersion(),
          '.',
        ),
      );
    },

    // The reader runs, without its sound: the line under the screen says so, in `words` when
    // they are given (the browser has no audio worklet, otherwise).
    saySilent(words) {
      const line = document.getElementById('silent');
      if (words) line.textContent = words;
      line.hidden = false;
    },
  };

  // A script of the page that does not load (a module, one of those it imports, or its preload):
  // the browser then runs none of the page's modules.
  addEventListener(
    'error',
    (event) => {
      const target = event.target;
      const preload = target instanceof HTMLLinkElement && target.rel === 'modulepreload';
      if (target instanceof HTMLScriptElement || preload) {
        window.talvikCannotRun.sayFailed(`${target.src || target.href} did not load`);
      }
    },
    true,
  );
})();

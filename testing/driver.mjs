// Drives the page in the system's chromium or firefox for the browser tests and the browser
// bench: serves the page's folder (web/serve.mjs), starts the browser headless through
// puppeteer-core (chromium over its DevTools protocol, firefox over WebDriver BiDi), and takes
// one command a line on standard input, answering one line each: "ok ..." or "error ...".
//
//   node driver.mjs PAGE_FOLDER NODE_MODULES chromium|firefox EXECUTABLE
//
// What only chromium's DevTools protocol gives (bypass-service-worker, installability) answers
// "error" in firefox; there, `eval` and the driver's own looks into the page count as a user's
// gesture, as puppeteer's evaluate does.
//
// Commands (before `open`, the options for the page to come):
//   clock ISO         the program's clock stands still at ISO (the page's Date.now, in UTC)
//   no-tune           the server has no TALVIK.DAT
//   no-isolation      the server sends neither of the two headers that isolate the page
//   plain-server      the page's folder is served by Python's http.server instead, a plain static
//                     server (no isolation headers, no compression; clock and no-tune do not hold)
//   no-service-worker the page runs in a browser without service workers
//   at-path PATH      the page is opened at PATH on the server ("some/path/talvik/"): the folder
//                     served is then the one that holds it there
//   bypass-service-worker  the browser loads everything from the server, past the page's worker
//   record            the page's audio output is recorded from its first sample
//   display DISPLAY   a browser window on that X display (not headless), which lets audio start
//                     only after a gesture, as browsers do for a page a user opens; headless,
//                     the browser lets it start at once whatever it is told
//   viewport W H      the window's size in CSS pixels (default 1500 x 900)
//   phone W H DPR     a phone emulated instead: that viewport, device pixel ratio, touch, mobile
//   tap-cell C R [N]  a finger's tap on the middle of the screen's cell (column C, row R), or N
//                     taps there one right after the other (a double tap)
//   pinch-cells C R C2 R2 two fingers down on two cells, then apart a little and up (a pinch)
//   click-cell C R [B] a mouse click there, with B left (the default), middle or right
//   wheel-cell C R DY the mouse's wheel turned there by DY pixels (100 a notch; < 0 is up)
//   drag-cells C R C2 R2 the mouse's left button held from one cell to another (a selection)
//   tap SELECTOR      a finger's tap on the middle of an element of the page
//   resize W H [DPR]  the viewport's size changed (as a window resized, a phone turned), and its
//                     device pixel ratio
//   hide, show        another tab brought to the front, so that the page's is hidden; and back
//   script JS         JS runs in the page before the page's own (to set its hooks, say)
//   open [QUERY]      loads the page (QUERY: "WINDIR=x", "#3.2", "WINDIR=x#3.2"); answers once
//                     the first frame is drawn, or the page says it cannot run
//   reload            loads the page again in the same browser; answers as open does
//   stop-server       the server stops, with every connection it has: the page is offline
//   loads             how many times the tab loaded a document since the first open
//   installability    the JSON of what chromium finds of the page's manifest: { url, errors,
//                     installability } (the manifest's errors and why it cannot be installed)
//   press KEY...      key presses as puppeteer names them (Enter, Digit3, KeyE, Control+KeyC)
//   frame [PATH]      the frame on the canvas: sequence, cursor column, row, start, end, visible,
//                     blink and cursor phases, published and drawn times (ms), then its 4000
//                     cell bytes in hex; "ok none" before the first frame. With PATH, the
//                     canvas's pixels too (R, G, B, A, 720 x 400), of the same frame
//   screenshot PATH [X Y W H]  writes a PNG of the whole window, or of that part (CSS pixels)
//   samples PATH      writes what the page played so far (16-bit stereo) to PATH; answers the count
//   status            the program's exit status, or "none" while it runs
//   eval JS           the JSON of an expression evaluated in the page
//   transfer          the bytes the page's responses took on the wire (headers and bodies), the
//                     page's threads and its service worker included
//   responses         the JSON of every response from the network so far, the threads' and the
//                     service worker's included: [{ path, status, bytes, target }], the target
//                     being what the browser fetched it as (its Sec-Fetch-Dest)
//   accessibility     the JSON of the names in the page's accessibility tree, in order
//   accessibility-tree the JSON of the page's accessibility tree, a node as [role, name,
//                     { selected, focused, level, live }, children...], its plain boxes and the
//                     texts that only name their parent left out
//   clipboard         the JSON of the text on the clipboard (a copy in the page puts it there)
//   axe               the JSON of what axe-core finds wrong with the document shown (every rule
//                     axe runs by default): [{ id, impact, help, targets }]
//   media NAME VALUE  the page's media feature NAME emulated as VALUE (forced-colors active,
//                     prefers-reduced-motion reduce); before `open`, from the page's start
//   goto PATH         the tab goes to PATH of the server ("faq.html"), a link followed
//   back              the browser's Back; answers once the document it goes back to has loaded
//   quit
import { spawn } from 'node:child_process';
import { Agent, createServer, request as httpRequest } from 'node:http';
import { createInterface } from 'node:readline';
import { createRequire } from 'node:module';
import { readFile, writeFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const [pageFolder, nodeModules, browserName, executable] = process.argv.slice(2);
const firefox = browserName === 'firefox';
const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../web/serve.mjs'));
const puppeteer = createRequire(join(nodeModules, 'index.js'))('puppeteer-core');

const options = {
  clock: null,
  noTune: false,
  record: false,
  display: null,
  width: 1500,
  height: 900,
  scripts: [],
  isolate: true,
  plainServer: false,
  noServiceWorker: false,
  bypassServiceWorker: false,
  phone: null,
  path: '',
  media: [],
};
let browser = null,
  page = null,
  session = null,
  server = null,
  loads = 0,
  other = null;
// Every response from the network, whichever of the browser's targets asked for it.
const responses = [];

// Evaluates `fn`(...args) in the page as no user would: puppeteer's own evaluate counts as a user
// gesture, which would let the page's audio start before any key.
async function inPage(fn, ...args) {
  const expression = `(${fn})(...${JSON.stringify(args)})`;
  if (firefox) return page.evaluate(expression);
  const { result, exceptionDetails } = await session.send('Runtime.evaluate', {
    expression,
    returnByValue: true,
    awaitPromise: true,
    userGesture: false,
  });
  if (exceptionDetails) {
    throw new Error(exceptionDetails.exception?.description || exceptionDetails.text);
  }
  return result.value;
}

// The recorder: an audio worklet between the page's player and the speakers that passes its
// input on and sends it here in blocks.
const RECORDER = `
class Recorder extends AudioWorkletProcessor {
  constructor() { super(); this.block = new Float32Array(2 * 4096); this.filled = 0; }
  process(inputs, outputs) {
    const input = inputs[0], output = outputs[0];
    const left = input[0] || new Float32Array(128), right = input[1] || left;
    output[0].set(left); output[1].set(right);
    for (let i = 0; i < left.length; ++i) {
      this.block[this.filled++] = left[i]; this.block[this.filled++] = right[i];
      if (this.filled === this.block.length) {
        this.port.postMessage(this.block); this.block = new Float32Array(2 * 4096); this.filled = 0;
      }
    }
    return true;
  }
}
registerProcessor('recorder', Recorder);`;

function hookAudio(source) {
  window.talvikRecorded = [];
  window.talvikAudioHook = async (context, node) => {
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    await context.audioWorklet.addModule(url);
    const recorder = new AudioWorkletNode(context, 'recorder', { outputChannelCount: [2] });
    recorder.port.onmessage = (event) => window.talvikRecorded.push(event.data);
    node.disconnect();
    node.connect(recorder).connect(context.destination);
  };
}

// The program's clock stopped at `ms`, in every thread of the page: the threads' script comes
// with this in front of it.
function frozenClock(ms) {
  return `Date.now = () => ${ms};\n`;
}

// The page's folder served by web/serve.mjs, which may change files as it serves them.
async function serveFolder() {
  const clock = options.clock === null ? null : Date.parse(options.clock);
  const served = await serve(pageFolder, {
    isolate: options.isolate,
    transform: (name, bytes) => {
      if (options.noTune && name.endsWith('TALVIK.DAT')) return null;
      if (clock !== null && name.endsWith('.worker.js')) {
        return Buffer.concat([Buffer.from(frozenClock(clock)), bytes]);
      }
      return bytes;
    },
  });
  server = {
    stop: () => {
      served.server.close();
      served.server.closeAllConnections();
    },
  };
  return served.url;
}

// The page's folder served by Python's http.server on a free port of its choosing.
async function servePlainly() {
  const python = spawn(
    'python3',
    ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', pageFolder],
    { stdio: ['ignore', 'pipe', 'ignore'] },
  );
  server = { stop: () => python.kill() };
  const lines = createInterface({ input: python.stdout });
  for await (const line of lines) {
    const port = / port (\d+) /.exec(line);
    if (port) return `http://127.0.0.1:${port[1]}/`;
  }
  throw new Error('python3 -m http.server did not start');
}

// The browser reaches the server through this counter, which records every request that
// crosses the wire and the bytes of its answer (headers and body, compressed as sent), whichever
// of the browser's targets asked: the page, the program's threads or the service worker. What a
// cache answered never gets here. (Chromium's own reports miss a service worker's first requests:
// it starts fetching before a debugger attached to it can listen.) A response is counted once its
// last byte is written; one the browser gave up on is not.
async function countedFront(upstream) {
  const { hostname, port } = new URL(upstream);
  const agent = new Agent({ keepAlive: true });
  const front = createServer((request, response) => {
    const { socket } = response;
    const startedAt = socket.bytesWritten;
    const forward = httpRequest(
      {
        hostname,
        port,
        agent,
        method: request.method,
        path: request.url,
        headers: request.headers,
      },
      (answer) => {
        response.writeHead(answer.statusCode, answer.statusMessage, answer.rawHeaders);
        answer.pipe(response);
      },
    );
    forward.on('error', () => response.destroy());
    response.on('finish', () => {
      responses.push({
        path: new URL(request.url, upstream).pathname,
        status: response.statusCode,
        bytes: socket.bytesWritten - startedAt,
        target: request.headers['sec-fetch-dest'] ?? '',
      });
    });
    request.pipe(forward);
  });
  await new Promise((resolve) => front.listen(0, '127.0.0.1', resolve));
  const stopUpstream = server.stop;
  server = {
    stop: () => {
      front.close();
      front.closeAllConnections();
      agent.destroy();
      stopUpstream();
    },
  };
  return `http://127.0.0.1:${front.address().port}/`;
}

// Waits until the page shows its first frame or says it cannot run; a reload on the way (the
// page's own, for isolation) starts the wait again.
async function shown() {
  const ready = () =>
    window.talvik?.framesDrawn > 0 ||
    document.getElementById('unisolated')?.hidden === false ||
    document.getElementById('cannot-run')?.hidden === false;
  for (const until = Date.now() + 15000; ;) {
    if (await inPage(ready).catch(() => false)) return;
    if (Date.now() > until) throw new Error('no frame within 15 s');
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}

async function open(query) {
  const url = await countedFront(options.plainServer ? await servePlainly() : await serveFolder());
  const windowed = options.display !== null;
  const env = { ...process.env, TZ: 'UTC', ...(windowed ? { DISPLAY: options.display } : {}) };
  browser = await puppeteer.launch(
    firefox
      ? { browser: 'firefox', executablePath: executable, headless: !windowed, env }
      : {
          executablePath: executable,
          headless: !windowed,
          // Chromium's sandbox refuses to start as root, and only there is it left off.
          args: [
            ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
            '--enable-blink-features=ForceEagerMeasureMemory',
            `--autoplay-policy=${
              windowed ? 'document-user-activation-required' : 'no-user-gesture-required'
            }`,
          ],
          env,
        },
  );
  page = await browser.newPage();
  await page.setViewport(options.phone ?? { width: options.width, height: options.height });
  page.on('pageerror', (error) => process.stderr.write(`page error: ${error.message}\n`));
  page.on('console', (message) => {
    if (message.type() === 'error') process.stderr.write(`page console: ${message.text()}\n`);
  });
  page.on('load', () => {
    ++loads;
  });
  session = firefox ? null : await page.createCDPSession();
  if (options.bypassServiceWorker) await page.setBypassServiceWorker(true);
  if (options.noServiceWorker) {
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, 'serviceWorker', { get: () => undefined });
    });
  }
  if (options.media.length) await emulateMedia();
  if (options.record) await page.evaluateOnNewDocument(hookAudio, RECORDER);
  for (const script of options.scripts) await page.evaluateOnNewDocument(script);
  const [search, hash] = (query || '').split('#');
  await page.goto(
    url + options.path + (search ? `?${search}` : '') + (hash !== undefined ? `#${hash}` : ''),
  );
  await shown();
}

// Chromium's own emulation, which knows features puppeteer's list lacks (forced-colors).
async function emulateMedia() {
  await session.send('Emulation.setEmulatedMedia', { features: options.media });
}

async function reload() {
  await page.reload();
  await shown();
}

// The middle of a cell of the screen, in the page's CSS pixels.
async function cellPoint(column, row) {
  return inPage(
    (c, r) => {
      const rect = document.getElementById('screen').getBoundingClientRect();
      const { columns, rows } = window.talvik.layout.frame;
      return {
        x: rect.left + ((c - 0.5) * rect.width) / columns,
        y: rect.top + ((r - 0.5) * rect.height) / rows,
      };
    },
    column,
    row,
  );
}

async function press(names) {
  for (const name of names) {
    const keys = name.split('+');
    for (const key of keys.slice(0, -1)) await page.keyboard.down(key);
    await page.keyboard.press(keys[keys.length - 1]);
    for (const key of keys.slice(0, -1).reverse()) await page.keyboard.up(key);
  }
}

// The frame on the canvas and, with a path, the canvas's pixels, read in one go: the page cannot
// draw another frame in between.
async function frame(path) {
  const f = await inPage((withPixels) => {
    const onCanvas = window.talvik.frame();
    if (!onCanvas) return null;
    let pixels = null;
    if (withPixels) {
      // The picture at its own size, before any scaling to the window.
      const canvas = window.talvik.sourceCanvas?.() ?? document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      pixels = '';
      for (let i = 0; i < data.length; i += 0x8000) {
        pixels += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
      }
      pixels = btoa(pixels);
    }
    return { ...onCanvas, drawnMs: window.talvik.lastFrameMs, pixels };
  }, Boolean(path));
  if (!f) return 'none';
  if (path) await writeFile(path, Buffer.from(f.pixels, 'base64'));
  const hex = Buffer.from(f.cells).toString('hex');
  const c = f.cursor;
  return [
    f.sequence,
    c.column,
    c.row,
    c.start,
    c.end,
    c.visible ? 1 : 0,
    f.blinkPhase ? 1 : 0,
    f.cursorPhase ? 1 : 0,
    f.publishedMs.toFixed(3),
    f.drawnMs.toFixed(3),
    hex,
  ].join(' ');
}

async function samples(path) {
  const base64 = await inPage(() => {
    const blocks = window.talvikRecorded || [];
    const out = new Int16Array(blocks.reduce((n, b) => n + b.length, 0));
    let at = 0;
    for (const block of blocks) {
      for (const v of block) out[at++] = Math.max(-32768, Math.min(32767, Math.round(v * 32768)));
    }
    const bytes = new Uint8Array(out.buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  const bytes = Buffer.from(base64, 'base64');
  await writeFile(path, bytes);
  return bytes.length / 4;
}

async function run(line) {
  const [command, ...rest] = line.split(' ');
  const argument = rest.join(' ');
  switch (command) {
    case 'clock':
      options.clock = argument;
      return '';
    case 'no-tune':
      options.noTune = true;
      return '';
    case 'no-isolation':
      options.isolate = false;
      return '';
    case 'plain-server':
      options.plainServer = true;
      return '';
    case 'no-service-worker':
      options.noServiceWorker = true;
      return '';
    case 'at-path':
      options.path = argument;
      return '';
    case 'bypass-service-worker':
      options.bypassServiceWorker = true;
      return '';
    case 'record':
      options.record = true;
      return '';
    case 'display':
      options.display = argument;
      return '';
    case 'script':
      options.scripts.push(argument);
      return '';
    case 'viewport':
      [options.width, options.height] = rest.map(Number);
      return '';
    case 'phone': {
      const [width, height, deviceScaleFactor] = rest.map(Number);
      options.phone = { width, height, deviceScaleFactor, isMobile: true, hasTouch: true };
      return '';
    }
    case 'tap-cell': {
      const { x, y } = await cellPoint(Number(rest[0]), Number(rest[1]));
      for (let i = 0; i < Number(rest[2] || 1); ++i) await page.touchscreen.tap(x, y);
      return '';
    }
    case 'pinch-cells': {
      const a = await cellPoint(Number(rest[0]), Number(rest[1]));
      const b = await cellPoint(Number(rest[2]), Number(rest[3]));
      const touch = (type, points) =>
        session.send('Input.dispatchTouchEvent', {
          type,
          touchPoints: points.map(({ x, y }, id) => ({ x, y, id })),
        });
      await touch('touchStart', [a]);
      await touch('touchStart', [a, b]);
      await touch('touchMove', [
        { x: a.x - 4, y: a.y },
        { x: b.x + 4, y: b.y },
      ]);
      await touch('touchEnd', [{ x: b.x + 4, y: b.y }]);
      await touch('touchEnd', []);
      return '';
    }
    case 'click-cell': {
      const { x, y } = await cellPoint(Number(rest[0]), Number(rest[1]));
      await page.mouse.click(x, y, { button: rest[2] || 'left' });
      return '';
    }
    case 'drag-cells': {
      const from = await cellPoint(Number(rest[0]), Number(rest[1]));
      const to = await cellPoint(Number(rest[2]), Number(rest[3]));
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      await page.mouse.move(to.x, to.y, { steps: 8 });
      await page.mouse.up();
      return '';
    }
    case 'wheel-cell': {
      const { x, y } = await cellPoint(Number(rest[0]), Number(rest[1]));
      await page.mouse.move(x, y);
      await page.mouse.wheel({ deltaY: Number(rest[2]) });
      return '';
    }
    case 'resize': {
      const [width, height, ratio] = rest.map(Number);
      await page.setViewport({
        ...(options.phone ?? {}),
        width,
        height,
        ...(ratio ? { deviceScaleFactor: ratio } : {}),
      });
      return '';
    }
    case 'hide':
      other = other ?? (await browser.newPage());
      await other.bringToFront();
      return '';
    case 'show':
      await page.bringToFront();
      return '';
    case 'tap': {
      const element = await page.$(argument);
      if (!element) throw new Error(`no element ${argument}`);
      await element.tap();
      return '';
    }
    case 'open':
      await open(argument);
      return '';
    case 'reload':
      await reload();
      return '';
    case 'stop-server':
      server.stop();
      return '';
    case 'loads':
      return String(loads);
    case 'installability': {
      if (!session) throw new Error("installability is chromium's DevTools protocol alone");
      const [manifest, installability] = await Promise.all([
        session.send('Page.getAppManifest'),
        session.send('Page.getInstallabilityErrors'),
      ]);
      return JSON.stringify({
        url: manifest.url,
        errors: manifest.errors,
        installability: installability.installabilityErrors,
      });
    }
    case 'press':
      await press(rest);
      return '';
    case 'frame':
      return frame(argument);
    case 'screenshot': {
      const [x, y, width, height] = rest.slice(1).map(Number);
      await page.screenshot({
        path: rest[0],
        ...(rest.length === 5 ? { clip: { x, y, width, height } } : {}),
      });
      return '';
    }
    case 'samples':
      return String(await samples(argument));
    case 'status': {
      const status = await inPage(() => window.talvik.status);
      return status === null ? 'none' : String(status);
    }
    case 'eval':
      return JSON.stringify(await inPage(new Function(`return (${argument});`)));
    case 'transfer':
      return String(responses.reduce((sum, r) => sum + r.bytes, 0));
    case 'responses':
      return JSON.stringify(responses);
    case 'clipboard': {
      await browser
        .defaultBrowserContext()
        .overridePermissions(new URL(page.url()).origin, ['clipboard-read']);
      return JSON.stringify(await page.evaluate(() => navigator.clipboard.readText()));
    }
    case 'accessibility': {
      const names = [];
      const walk = (node) => {
        if (node.name) names.push(node.name);
        for (const child of node.children || []) walk(child);
      };
      walk(await page.accessibility.snapshot());
      return JSON.stringify(names);
    }
    case 'axe': {
      const source = await readFile(join(nodeModules, 'axe-core', 'axe.min.js'), 'utf8');
      await page.addScriptTag({ content: source });
      const violations = await page.evaluate(async () => {
        const found = await window.axe.run(document);
        return found.violations.map((v) => ({
          id: v.id,
          impact: v.impact,
          help: v.help,
          targets: v.nodes.map((n) => n.target.join(' ')),
        }));
      });
      return JSON.stringify(violations);
    }
    case 'media':
      options.media = options.media.filter((m) => m.name !== rest[0]);
      options.media.push({ name: rest[0], value: rest[1] });
      if (page) await emulateMedia();
      return '';
    case 'goto':
      await page.goto(new URL(argument, page.url()).href, { waitUntil: 'load' });
      return '';
    case 'back':
      await page.goBack({ waitUntil: 'load' });
      return '';
    case 'accessibility-tree': {
      // Puppeteer's "interesting" nodes leave out what a control holds (a listbox's options), so
      // the whole tree is taken, without the nodes that carry no meaning of their own (a text
      // that names its parent, a generic box).
      const plain = new Set(['generic', 'none', 'InlineTextBox', 'LineBreak', 'paragraph']);
      const compact = (node, parentName) => {
        const { role, name = '', children = [], ...others } = node;
        const kids = children.flatMap((child) => compact(child, name));
        if (plain.has(role) || (role === 'StaticText' && name === parentName)) return kids;
        const states = {};
        for (const state of ['selected', 'focused', 'level', 'live', 'hidden']) {
          if (others[state] !== undefined) states[state] = others[state];
        }
        return [[role, name, states, ...kids]];
      };
      const root = await page.accessibility.snapshot({ interestingOnly: false });
      return JSON.stringify(compact(root, '')[0]);
    }
    default:
      throw new Error(`unknown command ${command}`);
  }
}

async function quit() {
  if (browser) await browser.close().catch(() => {});
  if (server) server.stop();
}

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  if (line === 'quit') break;
  try {
    const answer = await run(line);
    process.stdout.write(answer === '' ? 'ok\n' : `ok ${answer}\n`);
  } catch (error) {
    process.stdout.write(`error ${String(error.message).replace(/\n/g, ' ')}\n`);
  }
}
await quit();
process.exit(0);

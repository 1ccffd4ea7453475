// A long run of the page at its main menu (Enter pressed at the title), to see whether the browser's memory grows: each
// variant gets a browser of its own and is sampled every minute for its renderer's resident
// memory (from /proc), the page's JS heap (performance.memory) and the program's wasm memory
// (the module's heap), with the browser's whole resident memory beside them.
//
//   node page_soak.mjs PAGE_FOLDER NODE_MODULES CHROMIUM MINUTES VARIANT...
//
// Variants: busy (the busy wait), sleep (the sleeping wait), hidden (busy asked for, another tab
// in front: a hidden tab sleeps and draws nothing), silent (busy, the server has no tune),
// still-canvas (busy, the canvas's putImageData does nothing), no-text (busy, the text layer
// over the canvas is left as it is), control (no reader at all: a page of its own that puts a
// 720 x 400 picture on a canvas ten times a second, as the page does at a menu).
// Prints one line a sample and variant, and a table at the end.
import { readFileSync, readdirSync } from 'node:fs';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const [pageFolder, nodeModules, chromium, minutesText, ...variants] = process.argv.slice(2);
if (!chromium || !variants.length) {
  console.error('usage: node page_soak.mjs PAGE_FOLDER NODE_MODULES CHROMIUM MINUTES VARIANT...');
  process.exit(2);
}
const minutes = Number(minutesText);
const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../web/serve.mjs'));
const puppeteer = createRequire(join(nodeModules, 'index.js'))('puppeteer-core');

// The processes under `root` (itself included), each with its command line and resident KiB.
function processTree(root) {
  const children = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const walk = (pid) => {
    try {
      // Pss shares each shared page among the processes that map it, so the sum is the tree's.
      const rollup = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      const rss = Number(/\nRss:\s+(\d+)/.exec(rollup)?.[1] ?? 0);
      const pss = Number(/\nPss:\s+(\d+)/.exec(rollup)?.[1] ?? 0);
      // Resident memory by kind: the process's own (anonymous), the program's files mapped (its
      // code, shared with every process of the browser) and shared memory (the wasm memory).
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      const kind = (name) => Number(new RegExp(`${name}:\\s+(\\d+)`).exec(status)?.[1] ?? 0);
      const split = { anon: kind('RssAnon'), file: kind('RssFile'), shmem: kind('RssShmem') };
      // Chromium rewrites its children's command lines into one string.
      const command = readFileSync(`/proc/${pid}/cmdline`, 'utf8').replaceAll('\0', ' ');
      found.push({ pid, rss, pss, ...split, command });
    } catch {
      return;
    }
    for (const child of children.get(pid) ?? []) walk(child);
  };
  walk(root);
  return found;
}

function evaluate(session, expression) {
  return session.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true,
                                            userGesture: false })
    .then(({ result }) => result.value);
}

async function start(variant) {
  const served = await serve(pageFolder, {
    transform: (name, bytes) => (variant === 'silent' && name.endsWith('TALVIK.DAT') ? null : bytes),
  });
  const profile = mkdtempSync(join(tmpdir(), 'talvik-soak-'));
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profile,
    args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
           '--enable-precise-memory-info', '--autoplay-policy=no-user-gesture-required'],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 1500, height: 900 });
  const session = await page.createCDPSession();
  if (variant === 'still-canvas') {
    await page.evaluateOnNewDocument(() => {
      CanvasRenderingContext2D.prototype.putImageData = () => {};
    });
  }
  const wait = variant === 'sleep' ? 'sleep' : 'busy';
  if (variant === 'control') {
    await page.setContent(CONTROL_PAGE);
  } else {
    await page.goto(`${served.url}?TALVIK_WAIT=${wait}`);
  }
  for (const until = Date.now() + 30000; ;) {
    if (await evaluate(session, 'window.talvik?.framesDrawn > 0').catch(() => false)) break;
    if (Date.now() > until) throw new Error(`${variant}: no frame within 30 s`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  if (variant !== 'control') {
    await page.keyboard.press('Enter');
    const atMenu = `String.fromCharCode(...window.talvik.frame().cells.filter((_, i) => i % 2 === 0))
                    .includes('Main Menu')`;
    for (const until = Date.now() + 15000; !(await evaluate(session, atMenu));) {
      if (Date.now() > until) throw new Error(`${variant}: no main menu within 15 s`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  if (variant === 'hidden') {
    const other = await browser.newPage();
    await other.bringToFront();
  }
  // The page's scripts share the window's scope: its showText can be put aside.
  if (variant === 'no-text') await evaluate(session, 'window.showText = () => {}; true');
  return { variant, served, browser, page, session, profile, samples: [] };
}

async function sample(run, minute) {
  const tree = processTree(run.browser.process().pid);
  const renderers = tree.filter((p) => p.command.includes('--type=renderer'));
  // The page's renderer is the largest (the other, if any, is a spare or the blank tab's).
  const page = renderers.reduce((a, b) => (b.rss > a.rss ? b : a),
                                { rss: 0, anon: 0, file: 0, shmem: 0 });
  const renderer = page.rss;
  const total = tree.reduce((n, p) => n + p.pss, 0);
  const shown = await evaluate(run.session, `({
    heap: performance.memory.usedJSHeapSize, heapTotal: performance.memory.totalJSHeapSize,
    wasm: Module.HEAP8.length, frames: window.talvik.framesDrawn })`);
  const { nodes } = await run.session.send('Memory.getDOMCounters');
  const row = { minute, renderer: renderer / 1024, anon: page.anon / 1024, file: page.file / 1024,
                shmem: page.shmem / 1024, total: total / 1024,
                heap: shown.heap / 1048576, heapTotal: shown.heapTotal / 1048576,
                wasm: shown.wasm / 1048576, frames: shown.frames, nodes };
  run.samples.push(row);
  console.log(`${run.variant.padEnd(7)} ${String(minute).padStart(3)} min  renderer ` +
              `${row.renderer.toFixed(1)} MB (own ${row.anon.toFixed(1)}, files ` +
              `${row.file.toFixed(1)}, shared ${row.shmem.toFixed(1)})  browser (Pss) ${row.total.toFixed(1)} MB  JS heap ` +
              `${row.heap.toFixed(2)}/${row.heapTotal.toFixed(2)} MB  wasm ${row.wasm.toFixed(1)} MB` +
              `  frames ${row.frames}  DOM nodes ${row.nodes}`);
}

// The control: a canvas at the page's size and scale, a changed picture put on it ten times a
// second, with the same names for what is sampled.
const CONTROL_PAGE = `<!doctype html><canvas id="screen" width="720" height="400"
  style="width: 1440px; height: 800px; image-rendering: pixelated"></canvas><script>
  const context = document.getElementById('screen').getContext('2d', { alpha: false });
  const picture = context.createImageData(720, 400);
  window.talvik = { framesDrawn: 0 };
  window.Module = { HEAP8: new Int8Array(0) };
  setInterval(() => {
    const n = ++talvik.framesDrawn;
    for (let i = 0; i < 4 * 720 * 16; ++i) picture.data[(n % 25) * 4 * 720 * 16 + i] = n * 37;
    context.putImageData(picture, 0, 0);
  }, 100);
</script>`;

const runs = [];
for (const variant of variants) runs.push(await start(variant));
for (let minute = 0; minute <= minutes; ++minute) {
  if (minute > 0) await new Promise((resolve) => setTimeout(resolve, 60000));
  for (const run of runs) await sample(run, minute);
}
for (const run of runs) {
  console.log(`\n${run.variant}: | minute | renderer RSS MB | its own (anon) | files | shared | ` +
              'browser Pss MB | JS heap MB | wasm MB |');
  for (const r of run.samples) {
    console.log(`| ${r.minute} | ${r.renderer.toFixed(1)} | ${r.anon.toFixed(1)} | ` +
                `${r.file.toFixed(1)} | ${r.shmem.toFixed(1)} | ${r.total.toFixed(1)} | ` +
                `${r.heap.toFixed(2)} | ${r.wasm.toFixed(1)} |`);
  }
  const first = run.samples[1] ?? run.samples[0], last = run.samples[run.samples.length - 1];
  const span = last.minute - first.minute;
  if (span > 0) {
    const rate = (key) => ((last[key] - first[key]) / span).toFixed(2);
    console.log(`${run.variant}: from minute ${first.minute}, the renderer ${rate('renderer')} MB ` +
                `a minute (its own ${rate('anon')}), the browser ${rate('total')}`);
  }
  await run.browser.close();
  run.served.server.close();
  rmSync(run.profile, { recursive: true, force: true });
}

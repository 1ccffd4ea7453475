// Opens the page in WebKitGTK for the browser tests: serves the page's folder (web/serve.mjs,
// with the two headers that isolate it), starts WebKitWebDriver, which starts MiniBrowser on the
// X display given, and drives it through the W3C WebDriver protocol (plain HTTP, node's fetch).
// Once the page shows its first frame or says why the reader cannot run (or 20 s have passed),
// it prints one line of JSON and ends:
//
//   node webkit_page.mjs PAGE_FOLDER DISPLAY WEBKITWEBDRIVER MINIBROWSER [SCREENSHOT]
//
//   { "isolated", "sharedMemory", "framesDrawn", "notice": { "cause", "text" } or null }
//
// With SCREENSHOT, a PNG of the window is written there.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { writeFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const [pageFolder, display, webDriver, miniBrowser, screenshot] = process.argv.slice(2);
const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../web/serve.mjs'));

// A port free on the loopback now, for the driver to listen on.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

const port = await freePort();
const driver = spawn(webDriver, [`--port=${port}`, '--host=127.0.0.1'], {
  env: { ...process.env, DISPLAY: display, TZ: 'UTC' },
  stdio: ['ignore', 'ignore', 'inherit'],
});
const served = await serve(pageFolder);

// One WebDriver command: its value, or an error with the driver's message.
async function call(method, path, body) {
  const response = await fetch(`http://127.0.0.1:${port}${path}`, {
    method,
    headers: { 'content-type': 'application/json; charset=utf-8' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const answer = await response.json();
  if (!response.ok)
    throw new Error(`${method} ${path}: ${answer.value?.message ?? response.status}`);
  return answer.value;
}

async function driverReady() {
  for (const until = Date.now() + 10000; Date.now() < until;) {
    try {
      if ((await call('GET', '/status')).ready) return;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('WebKitWebDriver did not start within 10 s');
}

// What the page shows, read in the page.
const LOOK = `
  const notice = document.getElementById('cannot-run');
  return {
    isolated: window.crossOriginIsolated === true,
    sharedMemory: typeof SharedArrayBuffer === 'function',
    framesDrawn: window.talvik?.framesDrawn ?? 0,
    notice: notice && !notice.hidden
      ? { cause: notice.dataset.cause, text: notice.innerText.replace(/\\s+/g, ' ').trim() }
      : null,
  };`;

let session = null;
let outcome;
try {
  await driverReady();
  session = (
    await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
        },
      },
    })
  ).sessionId;
  await call('POST', `/session/${session}/url`, { url: served.url });
  for (const until = Date.now() + 20000; ;) {
    outcome = await call('POST', `/session/${session}/execute/sync`, { script: LOOK, args: [] });
    if (outcome.framesDrawn > 0 || outcome.notice || Date.now() > until) break;
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  if (screenshot) {
    // What the page shows is painted after the frame it changed in.
    await new Promise((resolve) => setTimeout(resolve, 500));
    const png = await call('GET', `/session/${session}/screenshot`);
    await writeFile(screenshot, Buffer.from(png, 'base64'));
  }
} catch (error) {
  outcome = { error: error.message };
} finally {
  if (session) await call('DELETE', `/session/${session}`).catch(() => {});
  driver.kill();
  served.server.close();
  served.server.closeAllConnections();
}
process.stdout.write(`${JSON.stringify(outcome)}\n`);
process.exit(0);

// The local server (web/serve.mjs) on a folder of its own: addresses that do not decode, links
// out of the folder, a FIFO, the methods it does not serve, files it may not or cannot open
// (with its descriptors used up); then it still serves the page, with
// validators that let the browser revalidate a file for a 304 and no body, and never take a new
// build for the old. Needs node only.
//
//   node serve_test.mjs
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { request } from 'node:http';
import { connect } from 'node:net';
import { createInterface } from 'node:readline';
import { execFileSync, spawn } from 'node:child_process';
import {
  chmodSync, mkdtempSync, mkdirSync, rmSync, symlinkSync, utimesSync, writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const { serve } = await import(join(here, '../../web/serve.mjs'));

// Sends one request as given (the path is not normalised on the way) and gives back the answer,
// or fails after two seconds: a request that hangs is a fault like any other. `fresh`: on a
// connection of its own, not one kept from before.
function send(base, method, path, headers = {}, fresh = false) {
  return new Promise((resolve, reject) => {
    const url = new URL(base);
    const req = request({ host: url.hostname, port: url.port, method, path, headers,
                          ...(fresh ? { agent: false } : {}) }, (res) => {
      const chunks = [];
      res.on('data', (chunk) => chunks.push(chunk));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers,
                                    body: Buffer.concat(chunks) }));
    });
    req.setTimeout(2000, () => req.destroy(new Error(`${method} ${path}: no answer in 2 s`)));
    req.on('error', reject);
    req.end();
  });
}

// Sends `text` as it is on a connection of its own, and gives back all the server wrote before it
// closed, or what it wrote within two seconds.
function sendRaw(base, text) {
  return new Promise((resolve) => {
    const url = new URL(base);
    let got = '';
    const socket = connect(Number(url.port), url.hostname, () => socket.write(text));
    socket.on('data', (chunk) => { got += chunk; });
    socket.on('error', () => {});
    socket.on('close', () => resolve(got));
    setTimeout(() => socket.destroy(), 2000);
  });
}

// The server in a process of its own with at most 64 descriptors (as an unprivileged user, so
// that a file's permissions count), which on the line "fill" takes every free descriptor but one
// (for the next connection) and on "free" gives them back, answering "ok" each time.
async function serveWithFewDescriptors(site) {
  const script = `
    import { openSync, closeSync } from 'node:fs';
    import { createInterface } from 'node:readline';
    const { serve } = await import(${JSON.stringify(join(here, '../../web/serve.mjs'))});
    const { url } = await serve(process.argv[1]);
    console.log(url);
    const held = [];
    for await (const line of createInterface({ input: process.stdin })) {
      if (line === 'fill') {
        try { for (;;) held.push(openSync('/dev/null')); } catch {}
        closeSync(held.pop());
      } else {
        while (held.length) closeSync(held.pop());
      }
      console.log('ok');
    }`;
  const user = process.getuid() === 0 ? ['setpriv', '--reuid=65534', '--regid=65534',
                                         '--clear-groups'] : [];
  const child = spawn('sh', ['-c', 'ulimit -n 64 && exec "$@"', 'sh', ...user, process.execPath,
                             '--input-type=module', '-e', script, site],
                      { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const next = async () => (await lines.next()).value;
  const url = await next();
  return {
    url,
    tell: async (line) => { child.stdin.write(`${line}\n`); return next(); },
    stop: () => child.kill(),
  };
}

// site/ (served) and, beside it, site-private/ whose name starts like it.
function makeFolder() {
  const top = mkdtempSync(join(tmpdir(), 'talvik-serve-'));
  const site = join(top, 'site');
  mkdirSync(join(site, 'empty'), { recursive: true });
  mkdirSync(join(site, 'docs'));
  mkdirSync(join(top, 'site-private'));
  writeFileSync(join(site, 'index.html'), '<!doctype html><title>TALVIK</title>\n');
  writeFileSync(join(site, 'talvik.js'), 'console.log("talvik");\n');
  writeFileSync(join(site, 'talvik.wasm'), Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  writeFileSync(join(site, 'TALVIK.DAT'), Buffer.alloc(300, 7));
  writeFileSync(join(site, 'docs', 'index.html'), '<p>docs</p>\n');
  writeFileSync(join(top, 'site-private', 'secret.txt'), 'secret\n');
  symlinkSync('/etc/passwd', join(site, 'passwd'));
  symlinkSync('/', join(site, 'rootlink'));
  symlinkSync('/dev/zero', join(site, 'zero'));
  symlinkSync(join(top, 'site-private'), join(site, 'private'));
  symlinkSync('../site-private/secret.txt', join(site, 'secret.txt'));
  symlinkSync('talvik.js', join(site, 'alias.js'));
  execFileSync('mkfifo', [join(site, 'fifo')]);
  return { top, site };
}

test('the local server', async (t) => {
  const { top, site } = makeFolder();
  const { server, url } = await serve(site);
  t.after(() => { server.close(); rmSync(top, { recursive: true, force: true }); });

  await t.test('answers every address and method in its own way, and goes on', async () => {
    const cases = [
      // Addresses that do not decode.
      ['GET', '/%ZZ', 400], ['GET', '/%E0%A4%A', 400], ['GET', '/%', 400], ['GET', '/%FF', 400],
      ['GET', '/a%2', 400], ['GET', '/%C0%AE%C0%AE/etc/passwd', 400], ['GET', '/a%00.js', 400],
      ['HEAD', '/%ZZ', 400],
      // Out of the folder: by dot segments, by links to a file, to /, to a device, to a
      // neighbour whose name starts like the folder's.
      ['GET', '/../../etc/passwd', 404], ['GET', '/%2e%2e/%2e%2e/etc/passwd', 404],
      ['GET', '//etc/passwd', 404], ['GET', '/passwd', 404], ['GET', '/rootlink/etc/passwd', 404],
      ['GET', '/zero', 404], ['GET', '/private/secret.txt', 404], ['GET', '/secret.txt', 404],
      // Not regular files: a FIFO (which must not hang the request), a folder without an index.
      ['GET', '/fifo', 404], ['HEAD', '/fifo', 404], ['GET', '/empty/', 404],
      ['GET', '/missing.js', 404],
      // Only GET and HEAD.
      ...['POST', 'PUT', 'DELETE', 'OPTIONS', 'TRACE', 'PATCH'].map((m) => [m, '/', 405]),
      ['POST', '/%ZZ', 405],
      // What is served: a link inside the folder, a folder's index, a folder named without its
      // slash (sent to it), dot segments that stay inside.
      ['GET', '/alias.js', 200], ['GET', '/docs/', 200], ['GET', '/docs', 301],
      ['GET', '/docs/../talvik.js', 200], ['GET', '/talvik.js?v=1', 200],
    ];
    const wrong = [];
    for (const [method, path, status] of cases) {
      const got = await send(url, method, path);
      if (got.status !== status) wrong.push(`${method} ${path}: ${got.status}, not ${status}`);
      if (status === 405 && got.headers.allow !== 'GET, HEAD') {
        wrong.push(`${method} ${path}: Allow is ${got.headers.allow}`);
      }
      if (status === 301 && got.headers.location !== '/docs/') {
        wrong.push(`${method} ${path}: Location is ${got.headers.location}`);
      }
      if (status !== 200 && got.body.includes('root:')) wrong.push(`${method} ${path}: leaked`);
    }
    assert.deepEqual(wrong, []);
    // CONNECT comes to a server apart from every other method, and is answered all the same.
    const connected = await sendRaw(url, 'CONNECT archive.example:443 HTTP/1.1\r\n' +
                                         'Host: archive.example:443\r\n\r\n');
    assert.match(connected, /^HTTP\/1\.1 405 /);
    assert.match(connected, /\r\nAllow: GET, HEAD\r\n/);
    assert.match(connected, /\r\nCross-Origin-Embedder-Policy: require-corp\r\n/);
    const page = await send(url, 'GET', '/');
    assert.equal(page.status, 200);
    assert.match(page.body.toString(), /<title>TALVIK<\/title>/);
  });

  await t.test('never says a file it cannot open is not there', async () => {
    execFileSync('chmod', ['-R', 'a+rX', top]);
    writeFileSync(join(site, 'locked.js'), 'locked\n');
    chmodSync(join(site, 'locked.js'), 0o000);
    const few = await serveWithFewDescriptors(site);
    try {
      assert.equal((await send(few.url, 'GET', '/locked.js')).status, 403);
      assert.equal((await send(few.url, 'GET', '/missing.js')).status, 404);
      // Out of descriptors: the files are there, and the answer says to ask again.
      assert.equal(await few.tell('fill'), 'ok');
      for (const path of ['/talvik.js', '/']) {
        const got = await send(few.url, 'GET', path, {}, true);
        assert.equal(got.status, 503, path);
        assert.equal(got.headers['retry-after'], '1', path);
        assert.equal(got.headers['cross-origin-embedder-policy'], 'require-corp', path);
      }
      // What is not there is still not found: no descriptor is needed to know it.
      assert.equal((await send(few.url, 'GET', '/missing.js', {}, true)).status, 404);
      assert.equal(await few.tell('free'), 'ok');
      assert.equal((await send(few.url, 'GET', '/talvik.js')).status, 200);
      // A hundred requests at once: each answered with the file or "unavailable" (or, past
      // what the process can accept, its connection closed), never "not found".
      const outcomes = await Promise.allSettled(
        Array.from({ length: 100 }, () => send(few.url, 'GET', '/talvik.js', {}, true)));
      const statuses = outcomes.filter((o) => o.status === 'fulfilled').map((o) => o.value.status);
      assert.deepEqual(statuses.filter((s) => s !== 200 && s !== 503), []);
      assert.ok(statuses.length > 0, 'no request answered');
      assert.equal((await send(few.url, 'GET', '/talvik.js')).status, 200);
    } finally {
      few.stop();
    }
  });

  await t.test('sends the isolation headers and the types', async () => {
    for (const [path, type] of [['/', 'text/html; charset=utf-8'],
                                ['/talvik.js', 'text/javascript; charset=utf-8'],
                                ['/talvik.wasm', 'application/wasm'],
                                ['/TALVIK.DAT', 'application/octet-stream']]) {
      const got = await send(url, 'GET', path, { 'Accept-Encoding': 'gzip' });
      assert.equal(got.status, 200, path);
      assert.equal(got.headers['content-type'], type, path);
      assert.equal(got.headers['content-encoding'], 'gzip', path);
      assert.equal(got.headers['cross-origin-opener-policy'], 'same-origin', path);
      assert.equal(got.headers['cross-origin-embedder-policy'], 'require-corp', path);
    }
    const head = await send(url, 'HEAD', '/talvik.js');
    const get = await send(url, 'GET', '/talvik.js');
    assert.equal(head.status, 200);
    assert.equal(head.body.length, 0);
    assert.equal(head.headers['content-length'], String(get.body.length));
    assert.equal(head.headers.etag, get.headers.etag);
  });

  await t.test('answers a revalidation with 304, and a changed file with the new one', async () => {
    for (const encoding of ['gzip', 'identity']) {
      const first = await send(url, 'GET', '/talvik.js', { 'Accept-Encoding': encoding });
      assert.equal(first.status, 200);
      assert.ok(first.headers.etag, 'no ETag');
      assert.ok(first.headers['last-modified'], 'no Last-Modified');
      assert.match(first.headers['cache-control'], /no-cache/);
      for (const validator of [{ 'If-None-Match': first.headers.etag },
                               { 'If-None-Match': `"other", W/${first.headers.etag}` },
                               { 'If-Modified-Since': first.headers['last-modified'] }]) {
        const again = await send(url, 'GET', '/talvik.js',
                                 { 'Accept-Encoding': encoding, ...validator });
        assert.equal(again.status, 304, JSON.stringify(validator));
        assert.equal(again.body.length, 0);
        assert.equal(again.headers.etag, first.headers.etag);
        assert.equal(again.headers['cross-origin-embedder-policy'], 'require-corp');
      }
      const other = await send(url, 'GET', '/talvik.js',
                               { 'Accept-Encoding': encoding, 'If-None-Match': '"other"' });
      assert.equal(other.status, 200);
    }
    const old = await send(url, 'GET', '/talvik.js');
    // A new build of the same size, dated within the same second as the old: a browser that
    // asks with the old ETag gets the new bytes.
    const rebuilt = join(site, 'talvik.js.new');
    writeFileSync(rebuilt, 'console.log("TALVIK");\n');
    const mtime = new Date(Date.parse(old.headers['last-modified']));
    utimesSync(rebuilt, mtime, mtime);
    execFileSync('mv', [rebuilt, join(site, 'talvik.js')]);
    const fresh = await send(url, 'GET', '/talvik.js', { 'If-None-Match': old.headers.etag });
    assert.equal(fresh.status, 200);
    assert.equal(fresh.body.toString(), 'console.log("TALVIK");\n');
    assert.notEqual(fresh.headers.etag, old.headers.etag);
  });
});

// Serves the page's folder on 127.0.0.1 with the two headers that make it cross-origin isolated
// (without them the browser gives the page no SharedArrayBuffer, and the program cannot run),
// gzip-compressed for browsers that accept it. Node's own modules only.
//
//   node serve.mjs FOLDER [PORT]      prints the address, serves until interrupted
//
// As a module: serve(folder, { port, transform, isolate }) resolves to { server, url };
// `transform` (name, bytes) => bytes may change a file as it is served, or hide it (null);
// isolate: false leaves the two headers out, as a plain static server would.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.DAT': 'application/octet-stream',
};

export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

export function serve(folder, { port = 0, transform = null, isolate = true } = {}) {
  const isolation = isolate ? ISOLATION_HEADERS : {};
  const cache = new Map();
  async function load(name) {
    if (!cache.has(name)) {
      let bytes = await readFile(join(folder, name));
      if (transform) {
        bytes = transform(name, bytes);
        if (bytes === null) throw new Error(`${name} is hidden`);
      }
      cache.set(name, { bytes, gzipped: gzipSync(bytes, { level: 9 }) });
    }
    return cache.get(name);
  }
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const name = normalize(path === '/' ? '/index.html' : path).replace(/^(\.\.[/\\])+/, '');
    try {
      const file = await load(name);
      const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
      const body = gzip ? file.gzipped : file.bytes;
      response.writeHead(200, {
        ...isolation,
        'Content-Type': TYPES[extname(name)] || 'application/octet-stream',
        'Content-Length': body.length,
        'Cache-Control': 'no-cache',
        ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
      });
      response.end(request.method === 'HEAD' ? undefined : body);
    } catch {
      response.writeHead(404, { ...isolation, 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const { url } = await serve(folder, { port: Number(port || 8080) });
  console.log(`talvik: the page is at ${url} (Ctrl-C stops the server)`);
}

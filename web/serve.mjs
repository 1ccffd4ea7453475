// Serves the page's folder on 127.0.0.1 with the two headers that make it cross-origin isolated
// (without them the browser gives the page no SharedArrayBuffer, and the program cannot run),
// gzip-compressed for browsers that accept it. Node's own modules only.
//
//   node serve.mjs FOLDER [PORT]      prints the address, serves until interrupted
//
// As a module: serve(folder, { port, transform, isolate }) resolves to { server, url };
// `transform` (name, bytes) => bytes may change a file as it is served, or hide it (null);
// isolate: false leaves the two headers out, as a plain static server would.
//
// Only GET and HEAD, and only regular files whose real path lies inside the folder (a directory
// stands for its index.html); a link out of the folder, a FIFO or a device is not found, a file
// the server may not read is forbidden, one it cannot open for now (its descriptors used up) is
// unavailable with a Retry-After, and an address that does not decode is a bad request. Every answer carries a validator (an ETag of
// the bytes served, and the file's time), so the browser revalidates each file and a build it
// has already is answered with 304 and no body; a file that changed on disk is read again.
import { createServer } from 'node:http';
import { open, realpath } from 'node:fs/promises';
import { constants } from 'node:fs';
import { createHash } from 'node:crypto';
import { extname, join, posix, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.txt': 'text/plain; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.DAT': 'application/octet-stream',
};

export const ISOLATION_HEADERS = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};

// Not found, and why, for the answer's body.
class Missing extends Error {}
// There, but not the server's to read (its permissions).
class Forbidden extends Error {}

// What a failure to find or open a file means: no such file (or a link that leads nowhere) is
// Missing, a file the server may not read is Forbidden; anything else (out of descriptors or
// memory, say) is the server's trouble of the moment, and stays the error it is.
function openFailure(error) {
  if (['ENOENT', 'ENOTDIR', 'ELOOP'].includes(error.code)) return new Missing();
  if (['EACCES', 'EPERM'].includes(error.code)) return new Forbidden();
  return error;
}

// The path of a request's address, decoded ("/a b.html"), or null when it does not decode or
// holds what no file name may (a NUL).
function requestPath(url) {
  let raw = url;
  if (!raw.startsWith('/')) {
    // The absolute form a proxy would send ("http://archive.example/path"); "*" and the like have no path.
    try {
      raw = new URL(raw).pathname;
    } catch {
      return null;
    }
  }
  raw = raw.replace(/[?#].*$/s, '');
  let path;
  try {
    path = decodeURIComponent(raw);
  } catch {
    return null;
  }
  return path.includes('\0') ? null : path;
}

export function serve(folderPath, { port = 0, transform = null, isolate = true } = {}) {
  const isolation = isolate ? ISOLATION_HEADERS : {};
  // By name: what was read, from which real file, and that file's identity and time when it was,
  // so an unchanged file is not read again and a changed one is.
  const cache = new Map();
  const rootReady = realpath(folderPath);

  // The file `name` ("/index.html") names, opened, or Missing. The real path is checked, then
  // the file is opened without following a link and without waiting (a FIFO would block), and
  // looked at once open: only a regular file is served.
  async function openInside(root, name) {
    let real;
    try {
      real = await realpath(join(root, name));
    } catch (error) {
      throw openFailure(error);
    }
    const inside = root.endsWith(sep) ? root : root + sep;
    if (real !== root && !real.startsWith(inside)) throw new Missing();
    let handle;
    try {
      handle = await open(real, constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    } catch (error) {
      throw openFailure(error);
    }
    return { real, handle, stats: await handle.stat() };
  }

  // What `name` serves: { file, folder }, folder true when the name is a directory's, served by
  // its index.html.
  async function load(name) {
    const root = await rootReady;
    let found = await openInside(root, name);
    let folder = false;
    try {
      if (found.stats.isDirectory()) {
        const directory = found;
        found = null;
        await directory.handle.close();
        folder = true;
        name = posix.join(name, 'index.html');
        found = await openInside(root, name);
      }
      const { real, handle, stats } = found;
      if (!stats.isFile()) throw new Missing();
      const known = cache.get(name);
      if (
        known &&
        known.real === real &&
        known.ino === stats.ino &&
        known.size === stats.size &&
        known.mtimeMs === stats.mtimeMs
      ) {
        return { file: known, folder };
      }
      let bytes = await handle.readFile();
      if (transform) {
        bytes = transform(name, bytes);
        if (bytes === null) throw new Missing();
      }
      const digest = createHash('sha256').update(bytes).digest('base64url').slice(0, 22);
      const file = {
        real,
        ino: stats.ino,
        size: stats.size,
        mtimeMs: stats.mtimeMs,
        name,
        bytes,
        gzipped: gzipSync(bytes, { level: 9 }),
        etag: `"${digest}"`,
        modified: new Date(Math.floor(stats.mtimeMs / 1000) * 1000),
      };
      cache.set(name, file);
      return { file, folder };
    } finally {
      if (found) await found.handle.close();
    }
  }

  // Whether the browser's copy is the one it would be sent: If-None-Match when it is there
  // (any of its tags, weak or strong), otherwise If-Modified-Since.
  function unchanged(request, etag, modified) {
    const tags = request.headers['if-none-match'];
    if (tags !== undefined) {
      return tags.split(',').some((tag) => {
        const t = tag.trim();
        return t === '*' || t.replace(/^W\//, '') === etag;
      });
    }
    const since = Date.parse(request.headers['if-modified-since'] || '');
    return !Number.isNaN(since) && modified.getTime() <= since;
  }

  function answer(response, status, headers, text) {
    response.writeHead(status, {
      ...isolation,
      ...headers,
      'Content-Type': 'text/plain; charset=utf-8',
      'Content-Length': Buffer.byteLength(text),
    });
    response.end(text);
  }

  async function respond(request, response) {
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      answer(response, 405, { Allow: 'GET, HEAD' }, 'only GET and HEAD\n');
      return;
    }
    const path = requestPath(request.url);
    if (path === null) {
      answer(response, 400, {}, 'bad address\n');
      return;
    }
    // Dot segments are resolved as the address's own: "/../x" is "/x".
    const name = posix.normalize(path);
    let file, folder;
    try {
      ({ file, folder } = await load(name));
    } catch (error) {
      if (error instanceof Missing) {
        answer(response, 404, {}, 'not found\n');
      } else if (error instanceof Forbidden) {
        answer(response, 403, {}, 'forbidden\n');
      } else if (error.code) {
        // The file may well be there: the server could not open or read it just now (with its
        // descriptors used up, say), and says when to ask again.
        answer(response, 503, { 'Retry-After': '1' }, 'unavailable for now\n');
      } else {
        throw error;
      }
      return;
    }
    if (folder && !name.endsWith('/')) {
      // A folder named without its slash: its page's relative addresses need the slash.
      const location = request.url.replace(/^([^?#]*)/, '$1/');
      answer(response, 301, { Location: location }, 'moved\n');
      return;
    }
    const gzip = /\bgzip\b/.test(request.headers['accept-encoding'] || '');
    const etag = gzip ? file.etag.replace(/"$/, '-gz"') : file.etag;
    const validators = {
      ...isolation,
      ETag: etag,
      'Last-Modified': file.modified.toUTCString(),
      // Kept, but asked about again before each use: a new build is never taken for the old.
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
    };
    if (unchanged(request, etag, file.modified)) {
      response.writeHead(304, validators);
      response.end();
      return;
    }
    const body = gzip ? file.gzipped : file.bytes;
    response.writeHead(200, {
      ...validators,
      'Content-Type': TYPES[extname(file.name)] || 'application/octet-stream',
      'Content-Length': body.length,
      ...(gzip ? { 'Content-Encoding': 'gzip' } : {}),
    });
    response.end(request.method === 'HEAD' ? undefined : body);
  }

  const server = createServer((request, response) => {
    respond(request, response).catch((error) => {
      // One request's failure is that request's alone; the server goes on.
      console.error(`talvik: ${request.method} ${request.url}: ${error.message}`);
      if (!response.headersSent) {
        answer(response, 500, {}, 'the server failed\n');
      } else {
        response.destroy();
      }
    });
  });
  // CONNECT never reaches the handler (node hands its connection over bare, and would close it
  // unanswered): it is refused as every method but GET and HEAD is.
  server.on('connect', (request, socket) => {
    const text = 'only GET and HEAD\n';
    const headers = {
      ...isolation,
      Allow: 'GET, HEAD',
      'Content-Type': 'text/plain; charset=utf-8',
      'Content-Length': Buffer.byteLength(text),
      Connection: 'close',
    };
    socket.on('error', () => socket.destroy());
    socket.end(
      `HTTP/1.1 405 Method Not Allowed\r\n${Object.entries(headers)
        .map(([name, value]) => `${name}: ${value}\r\n`)
        .join('')}\r\n${text}`,
    );
  });
  return new Promise((resolve, reject) => {
    rootReady.then(() => {
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => {
        resolve({ server, url: `http://127.0.0.1:${server.address().port}/` });
      });
    }, reject);
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node serve.mjs FOLDER [PORT]');
    process.exit(2);
  }
  try {
    const { url } = await serve(folder, { port: Number(port || 8080) });
    console.log(`talvik: the page is at ${url} (Ctrl-C stops the server)`);
  } catch (error) {
    console.error(`talvik: cannot serve ${folder}: ${error.message}`);
    process.exit(1);
  }
}

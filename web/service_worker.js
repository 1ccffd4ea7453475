'use strict';
// The page's own service worker, for the page's folder. It serves the page's files with the two
// headers that isolate the page (a host that cannot send them still runs the page: isolation.js
// loads the page once more, through this worker), and keeps them for use offline from the first
// visit on. The build writes in the files it keeps with their SHA-256 and its version
// (web/page_worker.cmake); a new build is a new version, which replaces the last one's files.
const VERSION = '@TALVIK_PAGE_VERSION@';
const FILES = {/*@TALVIK_PAGE_FILES@*/};
// The page can do without its tune (it runs silently); without any other file it cannot run.
const OPTIONAL = new Set(['TALVIK.DAT']);
const ISOLATION = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
};
// Caches are the origin's: the page's copies in other folders keep theirs.
const CACHE_PREFIX = `talvik ${self.registration.scope} `;
const CACHE = CACHE_PREFIX + VERSION;

// The page's file an address names, or null: the folder itself is index.html, and the query
// string (the program's environment) does not count.
function fileOf(url) {
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = decodeURIComponent(url.pathname.slice(scope.pathname.length)) || 'index.html';
  return Object.hasOwn(FILES, name) ? name : null;
}

async function sha256(response) {
  const digest = await crypto.subtle.digest('SHA-256', await response.arrayBuffer());
  return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
}

// A file to keep: the copy in the HTTP cache when it is the one this build made (the page has
// usually just loaded it), the server's otherwise, asked for once. The page itself is asked for
// as its folder, the address it is opened at.
async function fetchFile(name) {
  const address = name === 'index.html' ? './' : name;
  try {
    const cached = await fetch(address, { cache: 'only-if-cached', mode: 'same-origin' });
    if (cached.ok && (await sha256(cached.clone())) === FILES[name]) return cached;
  } catch {
    // Not in the HTTP cache.
  }
  return fetch(address, { cache: 'no-cache' });
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(CACHE);
      await Promise.all(
        Object.keys(FILES).map(async (name) => {
          const response = await fetchFile(name).catch(() => null);
          if (response?.ok) {
            await cache.put(name, response);
          } else if (!OPTIONAL.has(name)) {
            throw new Error(`the page's ${name} cannot be loaded`);
          }
        }),
      );
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) {
        if (name.startsWith(CACHE_PREFIX) && name !== CACHE) await caches.delete(name);
      }
      await self.clients.claim();
    })(),
  );
});

function isolated(response) {
  // A redirect the browser follows itself (opaque) passes as it is.
  if (response.status === 0) return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATION)) headers.set(name, value);
  return new Response(response.body, {
    status: response.status,
    statusText: response.statusText,
    headers,
  });
}

async function respond(request) {
  let name;
  try {
    name = fileOf(new URL(request.url));
  } catch {
    // An address that does not decode ("%ZZ"): a bad request, as the server says too.
    return new Response('bad address\n', {
      status: 400,
      statusText: 'Bad Request',
      headers: { ...ISOLATION, 'Content-Type': 'text/plain; charset=utf-8' },
    });
  }
  const kept = name && (await caches.open(CACHE).then((c) => c.match(name, { ignoreVary: true })));
  return isolated(kept || (await fetch(request)));
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || !event.request.url.startsWith(self.registration.scope)) {
    return;
  }
  event.respondWith(respond(event.request));
});

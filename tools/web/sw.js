// The game's service worker: keeps this build's files (their names carry their content hash) in
// a cache of its own version, so that a second visit starts without the network, and drops the
// caches of older builds once it takes over. tools/web/package.py fills in the version and list.
'use strict';
const VERSION = '@ROWFIRE_VERSION@';
const CACHE = 'rowfire-' + VERSION;
const PRECACHE = @ROWFIRE_PRECACHE@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE)
                      .then((cache) => cache.addAll(PRECACHE.map((p) => new Request(p, {cache: 'reload'}))))
                      .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('rowfire-') && k !== CACHE)
                                                      .map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

// The page itself comes from the network when there is one (a new build shows at once) and from
// the cache without; the hashed files never change, so the cache answers for them first.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fetch(request).catch(() => caches.match('index.html', {cacheName: CACHE})));
    return;
  }
  event.respondWith(caches.match(request, {cacheName: CACHE, ignoreSearch: true})
                        .then((hit) => hit || fetch(request)));
});

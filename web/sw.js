// The page's service worker: keeps this build's download in a cache named after the
// build's version, so that a later visit starts with the network off. A new build has a new
// version here, so the browser installs it as a new worker, which fetches the new files
// into their own cache while the old build still runs; once no page of the old build is
// open it takes over and deletes the old caches. Requests are answered from the cache
// first; what is not in it (nothing the game needs) goes to the network.
'use strict';
const VERSION = '@ORE_WEB_VERSION@';
const CACHE = 'oreisles-' + VERSION;
const FILES = @ORE_WEB_FILES@;

self.addEventListener('install', (event) => {
  // 'no-cache' asks the server again (a 304 when a file is unchanged), so a stale copy in
  // the browser's HTTP cache never lands in this build's cache.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('oreisles-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's query (?autoplay, ?seed=N) does not change what it downloads.
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});

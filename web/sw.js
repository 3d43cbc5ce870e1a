// The page's files, kept for playing offline. The build writes in the list
// of files and a hash of their content: a new build is a new worker with a
// new cache, which replaces the old one when it takes over.
'use strict';

const PREFIX = 'vorp ' + self.registration.scope + ' ';
const CACHE = PREFIX + '@VORP_CONTENT_HASH@';
const FILES = [@VORP_FILES@];

self.addEventListener('install', (event) => {
  // Fresh copies, not whatever the HTTP cache holds from an older build.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cache first: the files of one build belong together, and the game
// starts without the network. Anything not kept goes to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET')
    return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});

// The page's service worker: the page itself, the module and the icons are kept when it is
// installed, the pictures and music the first time the page fetches them, so a repeat visit
// starts at once and a visit offline still plays. Content-hashed names never change their
// bytes and are answered from the cache; the page's own files are asked for fresh and come
// from the cache only offline. A new build (a new version) drops the old caches.
'use strict';
const version = 'dev';
const cacheName = 'salspura-' + version;
const shell = [/* shell */];
const hashed = /\.[0-9a-f]{10}\.[a-z0-9]+$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(shell)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('salspura-') && k !== cacheName).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const keep = (response) => {
    if (response.ok && response.status === 200) {
      const copy = response.clone();
      caches.open(cacheName).then((cache) => cache.put(request, copy));
    }
    return response;
  };
  if (hashed.test(new URL(request.url).pathname)) {
    event.respondWith(caches.match(request).then((hit) => hit || fetch(request).then(keep)));
  } else {
    event.respondWith(fetch(request).then(keep).catch(() => caches.match(request, { ignoreSearch: true })
      .then((hit) => hit || Response.error())));
  }
});

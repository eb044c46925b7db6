// The page's service worker: the site's files, every one of them, kept as
// one set named by the version, so that the page plays with no network.
// Each is answered from this version's set (cache first, this origin only);
// a new version's worker fetches its whole set before it takes over, and
// the old set goes when it does. A file named with another version (?v=)
// is refused rather than answered from this set: a page never runs one
// version's script with another's module. Nothing else is stored.
'use strict';

const kVersion = '@CURVESHOW_PAGE_VERSION@';
const kCache = `curveshow-${kVersion}`;
const kFiles = [@CURVESHOW_SITE_FILES@];
const kScope = new URL(self.registration.scope);

// The whole set from the network, never from the browser's cache, or no set.
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const responses = await Promise.all(kFiles.map(async (file) => {
      const response = await fetch(new URL(`${file}?v=${kVersion}`, kScope), { cache: 'no-store' });
      if (!response.ok) throw new Error(`${file || 'index'}: ${response.status}`);
      return [new URL(file, kScope).href, response];
    }));
    await caches.delete(kCache);
    const cache = await caches.open(kCache);
    await Promise.all(responses.map(([url, response]) => cache.put(url, response)));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== kScope.origin || !url.pathname.startsWith(kScope.pathname)) {
    return;
  }
  const file = url.pathname.slice(kScope.pathname.length);
  if (!kFiles.includes(file)) return;
  const asked = url.searchParams.get('v');
  if (file && asked !== null && asked !== kVersion) {
    event.respondWith(Response.error());
    return;
  }
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    return (await cache.match(new URL(file, kScope).href)) || fetch(event.request);
  })());
});

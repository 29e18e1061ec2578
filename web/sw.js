// The page's service worker: after one visit the page opens with no
// network. The game's files (named after their content) are cached by the
// page itself as they arrive, in the same cache, so nothing is downloaded
// twice; this worker keeps the page itself, answering at once from its copy
// and refreshing that copy behind (a new build shows on the next visit).
const CACHE = 'morvane-files';
const PAGE = './';

self.addEventListener('install', (event) => {
  // The only files asked for again, as they came before the worker: the page
  // and what it links (a few kB, mostly answered by the browser's cache).
  const small = [PAGE, 'manifest.webmanifest', 'icons/icon-192.png'];
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(small)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  // Caches of earlier builds' workers.
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('morvane-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

const named = /\.[0-9a-f]{16}\.(js|wasm|pack)$/;

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(caches.open(CACHE).then(async (cache) => {
      const refresh = fetch(request).then((fresh) => {
        if (fresh.ok) cache.put(PAGE, fresh.clone());
        return fresh;
      });
      const kept = await cache.match(PAGE);
      if (kept) {
        event.waitUntil(refresh.catch(() => {}));
        return kept;
      }
      return refresh;
    }));
    return;
  }
  // The game's files: the page looks in the cache itself first; a file that
  // reaches here is not there and goes to the network as usual.
  if (named.test(request.url)) return;
  // Icons and the manifest: the copy kept, else the network (and keep it).
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const kept = await cache.match(request, { ignoreSearch: true });
    if (kept) return kept;
    const fresh = await fetch(request);
    if (fresh.ok) cache.put(request, fresh.clone());
    return fresh;
  }));
});

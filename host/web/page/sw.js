// Keeps the page and what it fetched, so the games open offline after the first visit. Each build has a
// cache of its own, named after a hash of its files: a new build is fetched whole beside the old one (the
// packs it shares with it are copied over, not fetched), waits until the page's next start, and then
// replaces it at once.
const CACHE = "tengames-@VERSION@";
const SHELL = @SHELL@;
const PACKS = @PACKS@;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(SHELL).then(() => Promise.all(PACKS.map((url) =>
      caches.match(url, { ignoreVary: true }).then((hit) => hit && cache.put(url, hit)))))));
});

// The page asks at its start, before it loads anything of the old build.
self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith("tengames-") && k !== CACHE)
                                      .map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

// This build's files from its cache (the query of the page's address is not part of the file); anything
// else from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(request, { ignoreSearch: true, ignoreVary: true }))
      .then((hit) => hit || fetch(request)));
});

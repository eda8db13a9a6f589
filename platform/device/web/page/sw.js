// Keeps the app's files so that it opens offline once loaded. The build writes its own stamp
// into the cache name, so a new build replaces the old files as a whole.
"use strict";
var CACHE = "cupidore-@BUILD@";
var FILES = [@FILES@];

self.addEventListener("install", function (e) {
  e.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (e) {
  e.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k !== CACHE && k.indexOf("cupidore-") === 0; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

// Cached responses keep the headers they came with, cross-origin isolation included (the
// host must send it: see the README).
self.addEventListener("fetch", function (e) {
  var url = new URL(e.request.url);
  if (e.request.method !== "GET" || url.origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(e.request, { ignoreSearch: true }).then(function (hit) {
      if (hit) return hit;
      return fetch(e.request).then(function (r) {
        // Fallback fonts and other files fetched on demand are kept too.
        if (r.ok && url.pathname.indexOf("/fonts/") >= 0) c.put(e.request, r.clone());
        return r;
      });
    });
  }));
});

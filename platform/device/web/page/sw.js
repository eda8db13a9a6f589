// Keeps the app's first-load files so that it opens offline, and brings a new build in whole.
// The build bundles this with Workbox's modules and writes the list of files, each with its
// revision, in place of self.__WB_MANIFEST. Files whose names carry their content hash are
// fetched through the HTTP cache, where the page's own load has just put them; each version's
// copies are kept under their own keys, so an update that stops halfway leaves the old one whole.
import { clientsClaim } from "workbox-core";
import { addPlugins, cleanupOutdatedCaches, precacheAndRoute } from "workbox-precaching";
import { registerRoute } from "workbox-routing";
import { CacheFirst } from "workbox-strategies";
import { ExpirationPlugin } from "workbox-expiration";

// The page itself was loaded a moment ago: it is asked for again at the address the user
// opened, as a conditional request the server answers with "not modified".
addPlugins([{
  requestWillFetch: async ({ request }) => {
    const url = new URL(request.url);
    if (url.pathname.endsWith("/index.html") && url.searchParams.has("__WB_REVISION__")) {
      return new Request(self.registration.scope, { cache: "no-cache", credentials: "same-origin" });
    }
    return request;
  },
}]);

precacheAndRoute(self.__WB_MANIFEST, { directoryIndex: "index.html" });
cleanupOutdatedCaches();
// The first install serves the page that registered it at once (offline from then on).
clientsClaim();

// Slices of the fallback fonts, fetched when a text first needs them: their names change with
// their content, so a kept copy is always right. The least used go when many are kept.
registerRoute(({ url }) => url.origin === self.location.origin && url.pathname.includes("/fonts/"),
  new CacheFirst({ cacheName: "cupidore-fonts",
    plugins: [new ExpirationPlugin({ maxEntries: 120, purgeOnQuotaError: true })] }));

// A new build waits until the page, at its next launch, asks it to take over.
self.addEventListener("message", (e) => {
  if (e.data && e.data.type === "SKIP_WAITING") self.skipWaiting();
});

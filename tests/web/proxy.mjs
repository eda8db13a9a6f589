// Test helpers shared by the browser tests.

// A loopback proxy in front of a site's own server that records each answer as it crosses the
// wire (body bytes as sent, compressed), so that any build is counted the same way. While
// `shaped.on`, it is the slow link itself: each answer starts `latency` ms after its request,
// and all answers share the link's rate, in the order their bytes come. (The browser's own
// throttling leaves out what the program's worker threads fetch.)
// `slow`: the link's latency (ms) and rate (bytes per second, `downloadThroughput`), null for
// a proxy that is never the slow link.
// `gate(path)`, when given, is awaited before a request goes on.
export async function countingProxy(backend, slow, gate = null) {
  const http = await import("node:http");
  const seen = [];
  const target = new URL(backend);
  const shaped = { on: false, freeAt: 0 };
  const rate = slow ? slow.downloadThroughput / 1000 : Infinity;  // bytes per ms
  // What waits for the link, in order: each runs once the bytes before it have crossed.
  const queue = [];
  let pumping = null;
  const pump = () => {
    pumping = null;
    while (queue.length && queue[0].at <= Date.now()) queue.shift().fn();
    if (queue.length) pumping = setTimeout(pump, Math.max(1, queue[0].at - Date.now()));
  };
  const later = (fn) => {
    if (!shaped.on && !queue.length) return fn();
    queue.push({ fn, at: shaped.freeAt });
    if (!pumping) pumping = setTimeout(pump, Math.max(1, shaped.freeAt - Date.now()));
  };
  const occupy = (bytes) => {
    if (!shaped.on) return;
    shaped.freeAt = Math.max(Date.now(), shaped.freeAt) + bytes / rate;
  };
  const proxy = http.createServer((req, res) => {
    const forward = () => {
      const up = http.request({ host: target.hostname, port: target.port, path: req.url,
        method: req.method, headers: req.headers }, (r) => {
        res.writeHead(r.statusCode, r.headers);
        let bytes = 0;
        r.on("data", (d) => {
          bytes += d.length;
          for (let i = 0; i < d.length; i += 16384) {
            const piece = d.subarray(i, i + 16384);
            occupy(piece.length);
            later(() => res.write(piece));
          }
        });
        r.on("end", () => later(() => {
          seen.push({ path: req.url.split("?")[0], status: r.statusCode, bytes, at: Date.now() });
          res.end();
        }));
      });
      up.on("error", () => { res.writeHead(502); res.end(); });
      req.pipe(up);
    };
    const go = () => (shaped.on ? setTimeout(forward, slow.latency) : forward());
    if (gate) Promise.resolve(gate(req.url.split("?")[0])).then(go);
    else go();
  });
  await new Promise((r) => proxy.listen(0, "127.0.0.1", r));
  return { seen, shaped, url: `http://127.0.0.1:${proxy.address().port}/`, close: () => proxy.close() };
}

// A proxy that holds back the requests whose path `held(path)` picks until `release()`, as a
// slow link would; `close()` lets them go too.
export async function holdingProxy(backend, held) {
  let release;
  const released = new Promise((r) => { release = r; });
  const proxy = await countingProxy(backend, null, (p) => (held(p) ? released : null));
  return { ...proxy, release, close: () => { release(); proxy.close(); } };
}

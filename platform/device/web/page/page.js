// The page around the app: loads the program and its data (with a message and a retry when
// they cannot be had), sizes the canvas, mounts the persisted data folder, and gives the app's
// platform layer what a browser has in place of a phone's facilities (the history's Back, the
// on-screen keyboard through a hidden input, the file picker, the wake lock).
"use strict";
(function () {
  var canvas = document.getElementById("canvas");
  var poster = document.getElementById("poster");
  var input = document.getElementById("text-input");
  var picker = document.getElementById("picker");
  var message = document.getElementById("message");
  var messageText = document.getElementById("message-text");
  var retry = document.getElementById("retry");
  // The build's names of the program's files, which carry their content hash.
  var HASHED = {};
  var named = function (f) { return HASHED[f] || f; };
  var FILES = { program: named("cupidore.js"), wasm: named("cupidore.wasm"), data: named("cupidore.data") };
  var running = false, ended = false, failed = false, leaving = false;
  // A reload keeps the history entry that the last run added for Back: it is ours still.
  var ourState = !!(history.state && history.state.cupidore);
  var hadPageBefore = history.length > (ourState ? 2 : 1);
  var wakeLock = null;

  // A message in place of the app; with `canRetry`, a button that loads the page again.
  function show(text, canRetry) {
    messageText.textContent = text;
    retry.style.display = canRetry ? "block" : "none";
    message.style.display = "flex";
    canvas.style.display = "none";
    poster.style.display = "none";
    if (canRetry) retry.focus();
  }
  // Copies that the browser keeps of a load that failed may be the broken ones (a file cut
  // short is still an answer): a retry drops them all and asks the host afresh.
  retry.addEventListener("click", function () {
    retry.disabled = true;
    var dropped = [];
    if (window.caches) {
      dropped.push(caches.keys().then(function (keys) {
        return Promise.all(keys.map(function (k) { return caches.delete(k); }));
      }));
    }
    if (navigator.serviceWorker) {
      dropped.push(navigator.serviceWorker.getRegistrations().then(function (all) {
        return Promise.all(all.map(function (r) { return r.unregister(); }));
      }));
    }
    // The browser's own cache keeps the program's files for good (their names change with
    // their content), so the next load asks the host for them afresh.
    try { sessionStorage.setItem("cupidore-retry", "1"); } catch (e) { /* storage refused */ }
    Promise.all(dropped).catch(function () {}).then(function () { location.reload(); });
  });

  // The program or its data could not be had (missing, cut short, refused): the user is told,
  // and may try again; the details go to the console for whoever looks after the site.
  function loadFailed(what) {
    if (failed || running || ended || leaving) return;
    failed = true;
    console.error("page: the app cannot start: " + what);
    show("Cupidore could not be loaded. Please check your connection, then try again.", true);
  }
  window.addEventListener("error", function (e) {
    loadFailed((e.message || "an error") + (e.filename ? " (" + e.filename + ")" : ""));
  });
  window.addEventListener("unhandledrejection", function (e) { loadFailed(String(e.reason)); });

  // Nothing of the page scrolls, zooms or selects under the finger.
  ["touchmove", "gesturestart", "dblclick", "selectstart"].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.target !== input) e.preventDefault(); },
      { passive: false });
  });

  var sw = "serviceWorker" in navigator && location.protocol !== "file:" ? navigator.serviceWorker : null;

  // The service worker is registered once the app runs, when the page has fetched every file
  // it keeps: it takes them from the browser's cache instead of fetching them again. The
  // browser asks the server for a new build at each launch.
  var registered = false;
  function registerWorker() {
    if (!sw || registered) return;
    registered = true;
    sw.register("sw.js").catch(function (e) {
      console.warn("page: no service worker: " + e);
    });
  }
  // And again each time the user comes back to the app.
  document.addEventListener("visibilitychange", function () {
    if (document.hidden || !registered) return;
    sw.getRegistration().then(function (reg) { if (reg) return reg.update(); })
      .catch(function () { /* offline: asked again next time */ });
  });

  function keepAwake() {
    if (!navigator.wakeLock || document.hidden) return;
    navigator.wakeLock.request("screen").then(function (lock) { wakeLock = lock; },
      function () { /* refused (no gesture yet, or a battery saver): the screen may dim */ });
  }
  document.addEventListener("visibilitychange", function () {
    if (!document.hidden && running) keepAwake();
  });
  // Left without being hidden first (the app sends what waits by beacon on either). Leaving
  // (a reload too) is not the app's end: nothing then goes back in the history.
  window.addEventListener("beforeunload", function () { leaving = true; });
  window.addEventListener("pagehide", function () {
    leaving = true;
    if (running) Module._pf_web_page_hidden();
  });
  window.addEventListener("pageshow", function (e) { if (e.persisted) leaving = false; });

  // The history entry that the browser's Back pops is added at the first touch or key: one
  // added without the user's action would be skipped by the browser's Back.
  function armBack() {
    if (ourState || ended) return;
    history.pushState({ cupidore: true }, "");
    ourState = true;
  }
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    window.addEventListener(type, armBack, true);
  });
  window.addEventListener("popstate", function () {
    ourState = false;
    if (running) Module._pf_web_back();
  });

  var syncing = false, syncAgain = false;
  function persist() {
    if (!Module.cupidorePersistent) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.error("Files: the browser refused to keep the data folder: " + err);
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }

  var page = {
    started: function () {
      running = true;
      keepAwake();
      followViewport();  // turned while loading
      setTimeout(registerWorker, 1000);
    },
    // The canvas has drawn its first frame: the still of the menu makes way.
    drawn: function () {
      poster.style.display = "none";
    },
    ended: function () {
      running = false;
      ended = true;
      if (wakeLock) wakeLock.release().catch(function () {});
      input.blur();
      if (leaving) return;
      // As a phone's Back key does: back to where the user came from, else a plain end.
      if (hadPageBefore) {
        history.go(ourState ? -2 : -1);
      }
      show("Cupidore has ended. Reload the page to play again.");
    },
    startTextInput: function () {
      input.value = "";
      input.focus({ preventScroll: true });
    },
    stopTextInput: function () { input.blur(); },
    textRect: function (x, y, w, h) {
      var r = window.devicePixelRatio || 1;
      input.style.left = x / r + "px";
      input.style.top = y / r + "px";
      input.style.width = Math.max(1, w / r) + "px";
      input.style.height = Math.max(1, h / r) + "px";
    },
    dataChanged: persist,
    // The file picker as gallery (capture 0) or camera (capture 1): the picked file is
    // written into the app's file system and handed over by path; a dismissed picker is a
    // cancel.
    pick: function (capture) {
      var done = false;
      var finish = function (path) {
        if (done) return;
        done = true;
        if (path) send("pf_web_picked", path, capture);
        else Module._pf_web_picked(0, capture);
      };
      if (capture) picker.setAttribute("capture", "environment");
      else picker.removeAttribute("capture");
      picker.value = "";
      picker.onchange = function () {
        var file = picker.files && picker.files[0];
        if (!file) { finish(null); return; }
        file.arrayBuffer().then(function (buf) {
          var name = file.name.replace(/[^A-Za-z0-9._-]/g, "_") || "picture";
          try { FS.mkdir("/picks"); } catch (e) { /* exists */ }
          var path = "/picks/" + Date.now() + "-" + name;
          FS.writeFile(path, new Uint8Array(buf));
          finish(path);
        }, function () { finish(null); });
      };
      picker.oncancel = function () { finish(null); };
      picker.click();
    },
    // A result to share: the card as a PNG file with the title, text and link through the
    // system's share sheet; text and link alone where files cannot be shared; where there is
    // no share at all, the card downloaded and the link copied, with a short message. The
    // app hears how it ended by `id`: 0 shared, 1 text only, 2 downloaded, 3 cancelled.
    share: function (title, text, link, name, bytes, id) {
      var done = function (outcome) { Module._pf_web_shared(id, outcome); };
      var file = null;
      try {
        if (bytes) file = new File([bytes], name || "cupidore.png", { type: "image/png" });
      } catch (e) { file = null; }
      var plain = { title: title, text: text, url: link };
      if (typeof navigator.share !== "function") {
        downloadAndCopy(file, link, done);
        return;
      }
      var data = plain, outcome = 1;
      if (file && typeof navigator.canShare === "function") {
        var withFile = { title: title, text: text, url: link, files: [file] };
        try {
          if (navigator.canShare(withFile)) { data = withFile; outcome = 0; }
        } catch (e) { /* a browser that refuses the question cannot share the file */ }
      }
      navigator.share(data).then(function () { done(outcome); }, function (e) {
        // The user closed the sheet: a cancel, not an error.
        if (e && e.name === "AbortError") { done(3); return; }
        console.warn("page: the share sheet failed: " + e);
        downloadAndCopy(file, link, done);
      });
    },
    // The file at `url`, fetched into the app's file system at `path` (for rare needs, like
    // a fallback font) while the app goes on; the app hears of it by `id`.
    fetchFile: function (url, path, id) {
      fetch(url).then(function (r) {
        if (!r.ok) throw new Error("HTTP status " + r.status);
        return r.arrayBuffer();
      }).then(function (buf) {
        var dir = path.substring(0, path.lastIndexOf("/"));
        try { FS.mkdirTree(dir); } catch (e) { /* exists */ }
        FS.writeFile(path, new Uint8Array(buf));
        Module._pf_web_fetched(id, 1);
      }).catch(function (e) {
        console.warn("page: cannot fetch " + url + ": " + e);
        Module._pf_web_fetched(id, 0);
      });
    }
  };

  // A short message over the app, gone after a few seconds.
  var toast = null, toastTimer = 0;
  function say(text) {
    if (!toast) {
      toast = document.createElement("div");
      toast.id = "toast";
      toast.setAttribute("role", "status");
      toast.style.cssText = "position:fixed;left:50%;bottom:12%;transform:translateX(-50%);" +
        "max-width:80%;padding:12px 18px;border-radius:12px;background:rgba(0,0,0,.8);" +
        "color:#fff;font:16px sans-serif;text-align:center;z-index:10;pointer-events:none";
      document.body.appendChild(toast);
    }
    toast.textContent = text;
    toast.style.display = "block";
    clearTimeout(toastTimer);
    toastTimer = setTimeout(function () { toast.style.display = "none"; }, 4000);
  }

  // Without a share sheet: the card as a download and the link on the clipboard.
  function downloadAndCopy(file, link, done) {
    if (file) {
      var url = URL.createObjectURL(file);
      var a = document.createElement("a");
      a.href = url;
      a.download = file.name;
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      a.remove();
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    }
    var copied = navigator.clipboard && navigator.clipboard.writeText && link ?
      navigator.clipboard.writeText(link) : Promise.reject(new Error("no clipboard"));
    copied.then(function () {
      say(file ? "Card downloaded, link copied." : "Link copied.");
    }, function () {
      say(file ? "Card downloaded." + (link ? " Link: " + link : "") : "Link: " + link);
    }).then(function () { done(file ? 2 : 4); });
  }

  // Text typed or composed in the hidden input goes to the app; the input keeps nothing.
  var composing = false;
  function send(fn, text, extra) {
    var n = lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    stringToUTF8(text, p, n);
    Module["_" + fn](p, extra || 0);
    Module._free(p);
  }
  input.addEventListener("compositionstart", function () { composing = true; });
  input.addEventListener("compositionupdate", function (e) {
    send("pf_web_editing", e.data || "", (e.data || "").length);
  });
  input.addEventListener("compositionend", function (e) {
    composing = false;
    send("pf_web_editing", "", 0);
    if (e.data) send("pf_web_text", e.data);
    input.value = "";
  });
  // Editing keys of the input, and Escape anywhere, as the app's key codes.
  var KEYS = { Backspace: 8, Enter: 13, Delete: 127, ArrowLeft: 0x40000050, ArrowRight: 0x4000004f,
    Home: 0x4000004a, End: 0x4000004d };
  var KEY_BACK = 16777238;
  window.addEventListener("keydown", function (e) {
    if (!running) return;
    if (e.key === "Escape") {
      e.preventDefault();
      Module._pf_web_key(KEY_BACK);
    } else if (e.target === input && !composing && !e.isComposing && KEYS[e.key]) {
      e.preventDefault();
      Module._pf_web_key(KEYS[e.key]);
    }
  });
  input.addEventListener("input", function (e) {
    if (composing || e.isComposing) return;
    if (e.inputType && e.inputType.indexOf("delete") === 0) {
      Module._pf_web_key(8);  // Backspace
    } else if (input.value) {
      send("pf_web_text", input.value);
    }
    input.value = "";
  });

  // A shared name test's link (?names=A,B) opens it filled in; the value goes to the app
  // still encoded, which reads it strictly.
  function namesArgument() {
    var m = /(?:^\?|&)names=([^&#]*)/.exec(location.search);
    return m ? ["--names", m[1]] : [];
  }

  function viewportSize() {
    return Math.max(16, Math.round(window.innerWidth)) + "x" + Math.max(16, Math.round(window.innerHeight));
  }

  // The data folder lives in the browser's storage; without it (private mode, storage
  // refused) the app runs without persistence and says so in the log.
  function mountData() {
    try {
      FS.mount(IDBFS, {}, "/data");
    } catch (e) {
      console.error("Files: no browser storage, the data folder is not kept: " + e);
      return;
    }
    addRunDependency("data-folder");
    FS.syncfs(true, function (err) {
      if (err) {
        console.error("Files: no browser storage, the data folder is not kept: " + err);
      } else {
        Module.cupidorePersistent = true;
      }
      removeRunDependency("data-folder");
    });
  }
  // The canvas follows the viewport at once: a turn of the phone, the browser's bars showing
  // or hiding, a split screen, a resized window. The app keeps its portrait canvas and fits it
  // whole into whatever shape comes.
  function followViewport() {
    if (!running) return;
    var w = Math.max(16, Math.round(window.innerWidth)), h = Math.max(16, Math.round(window.innerHeight));
    Module._pf_web_resize(w, h);
    // SDL sizes the canvas's pixels; its size on the page is set here, as at the start.
    canvas.style.width = w + "px";
    canvas.style.height = h + "px";
  }
  window.addEventListener("resize", followViewport);
  window.addEventListener("orientationchange", followViewport);
  if (window.visualViewport) window.visualViewport.addEventListener("resize", followViewport);

  window.Module = {
    canvas: canvas,
    locateFile: function (name) { return HASHED[name] || name; },
    // A host's own script may add program arguments (say, its own analytics collector).
    arguments: ["--size", viewportSize(), "--assets", "/assets", "--data", "/data"]
      .concat(namesArgument())
      .concat(Array.isArray(window.cupidoreArguments) ? window.cupidoreArguments.map(String) : []),
    cupidorePage: page,
    cupidorePersistent: false,
    // The app's debug log is for developers: the console's info level. Errors of the runtime
    // itself keep the error level.
    print: function (t) { console.info(t); },
    printErr: function (t) { console.error(t); },
    preRun: [function () {
      FS.mkdir("/data");
      // One tab at a time keeps the data folder, as one run at a time does on the desktop:
      // a second tab waits, and says so, until the first is closed, rather than overwriting
      // its counts and queued hits. The lock is held for the tab's life.
      var locks = navigator.locks;
      if (!locks || !locks.request) {
        mountData();
        return;
      }
      addRunDependency("data-lock");
      var hold = function () {
        message.style.display = "none";
        canvas.style.display = "";
        mountData();
        removeRunDependency("data-lock");
        return new Promise(function () {});
      };
      locks.request("cupidore-data-folder", { ifAvailable: true }, function (lock) {
        if (lock) return hold();
        console.error("Files: the data folder is in use by another tab; waiting for it to close");
        show("Cupidore is open in another tab. It starts here once that tab is closed.");
        locks.request("cupidore-data-folder", hold);
        return null;
      });
    }],
    postRun: [function () {
      if (!running && !ended && !failed) show("Cupidore cannot start in this browser. Please try another one.");
    }],
    onAbort: function (what) {
      if (leaving) return;
      console.error("page: the app stopped: " + what);
      if (!running && !ended) { loadFailed("aborted: " + what); return; }
      running = false;
      show("Something went wrong and Cupidore stopped. Please try again.", true);
    },
    // The program is compiled while it streams, from the page's own fetch, so that a file
    // missing or cut short is told to the user rather than leaving a blank page.
    instantiateWasm: function (imports, receive) {
      wasm.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (e) { loadFailed(FILES.wasm + ": " + e); });
      return {};
    },
    // The packed install folder, fetched by the page before the program runs; one of another
    // size than the build made is refused.
    getPreloadedPackage: function (name, size) {
      var buf = packed;
      packed = null;
      if (!buf || buf.byteLength !== size) {
        loadFailed(FILES.data + " has " + (buf ? buf.byteLength : 0) + " bytes, not " + size);
        throw new Error("page: " + FILES.data + " is not the one this program was built with");
      }
      return buf;
    }
  };

  var retrying = false;
  try {
    retrying = sessionStorage.getItem("cupidore-retry") === "1";
    sessionStorage.removeItem("cupidore-retry");
  } catch (e) { /* storage refused */ }
  function fetchOk(url) {
    return fetch(url, { credentials: "same-origin", cache: retrying ? "reload" : "default" })
      .then(function (r) {
        if (!r.ok) throw new Error(url + ": HTTP status " + r.status);
        return r;
      });
  }
  // The program and its data are asked for as soon as this script runs, while the page looks
  // at what the browser can do; the answers wait for start(), which reports their failures.
  var early = null;
  function fetchProgram() {
    if (!early) {
      early = { wasm: fetchOk(FILES.wasm), data: fetchOk(FILES.data) };
      early.wasm.catch(function () {});
      early.data.catch(function () {});
    }
    return early;
  }
  var wasm = null, packed = null;
  function start() {
    if (start.done) return;
    start.done = true;
    var program = fetchProgram();
    wasm = program.wasm.then(function (r) {
      var type = r.headers.get("Content-Type") || "";
      if (WebAssembly.compileStreaming && type.indexOf("application/wasm") === 0)
        return WebAssembly.compileStreaming(r);
      return r.arrayBuffer().then(function (b) { return WebAssembly.compile(b); });
    });
    wasm.catch(function (e) { loadFailed(FILES.wasm + ": " + e); });
    // The program runs once its data is in: it takes it from getPreloadedPackage at once.
    program.data.then(function (r) { return r.arrayBuffer(); }).then(function (buf) {
      packed = buf;
      var program = document.createElement("script");
      program.src = FILES.program;
      program.onerror = function () { loadFailed(FILES.program + " cannot be loaded"); };
      document.body.appendChild(program);
    }, function (e) { loadFailed(FILES.data + ": " + e); });
  }

  // The program starts only where it can run; elsewhere the page says why, in words for users
  // (and for developers in the console). Looked at once the poster is up: a browser may take
  // a while to make its first WebGL context.
  function startWhereItRuns() {
    var probe = document.createElement("canvas");
    var gl = probe.getContext("webgl2") || probe.getContext("webgl");
    if (!window.WebAssembly || !window.fetch) {
      show("Cupidore needs a newer browser. Please update this one, or open the page in another.");
    } else if (!gl) {
      show("Cupidore needs WebGL graphics, which this browser lacks or has turned off. Please turn " +
        "on hardware acceleration in its settings, or open the page in another browser.");
    } else if (typeof SharedArrayBuffer === "undefined") {
      console.error("page: the page is not cross-origin isolated: the server must send the " +
        "Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers (see the README)");
      show("Cupidore cannot start on this site just now. Please try again later.", true);
    } else if (sw && sw.controller) {
      // A new build installed on an earlier visit waits for this launch: it takes over before
      // the program starts, and the page loads again from it.
      sw.getRegistration().then(function (reg) {
        if (!reg || !reg.waiting) return start();
        sw.addEventListener("controllerchange", function () { if (!start.done) location.reload(); });
        reg.waiting.postMessage({ type: "SKIP_WAITING" });
        // It takes over in well under a second as a rule; should it not, the old build runs
        // this time.
        setTimeout(start, 3000);
      }, start);
    } else {
      start();
    }
  }
  if (window.fetch && window.WebAssembly && typeof SharedArrayBuffer !== "undefined") fetchProgram();
  requestAnimationFrame(function () { setTimeout(startWhereItRuns, 0); });
})();

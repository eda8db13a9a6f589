// The page around the app: sizes the canvas, mounts the persisted data folder, and gives the
// app's platform layer what a browser has in place of a phone's facilities (the history's
// Back, the on-screen keyboard through a hidden input, the file picker, the wake lock).
"use strict";
(function () {
  var canvas = document.getElementById("canvas");
  var input = document.getElementById("text-input");
  var picker = document.getElementById("picker");
  var message = document.getElementById("message");
  var running = false, ended = false, ourState = false;
  var hadPageBefore = history.length > 1;
  var wakeLock = null;

  function show(text) {
    message.textContent = text;
    message.style.display = "flex";
    canvas.style.display = "none";
  }

  // Nothing of the page scrolls, zooms or selects under the finger.
  ["touchmove", "gesturestart", "dblclick", "selectstart"].forEach(function (type) {
    document.addEventListener(type, function (e) { if (e.target !== input) e.preventDefault(); },
      { passive: false });
  });

  // The build's names of the program's files, which carry their content hash.
  var HASHED = {};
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
  // Left without being hidden first (the app sends what waits by beacon on either).
  window.addEventListener("pagehide", function () {
    if (running) Module._pf_web_page_hidden();
  });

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
      setTimeout(registerWorker, 1000);
    },
    ended: function () {
      running = false;
      ended = true;
      if (wakeLock) wakeLock.release().catch(function () {});
      input.blur();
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
        console.error("page: cannot fetch " + url + ": " + e);
        Module._pf_web_fetched(id, 0);
      });
    }
  };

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

  function viewportSize() {
    return Math.max(16, Math.round(window.innerWidth)) + "x" + Math.max(16, Math.round(window.innerHeight));
  }

  window.Module = {
    canvas: canvas,
    locateFile: function (name) { return HASHED[name] || name; },
    // A host's own script may add program arguments (say, its own analytics collector).
    arguments: ["--size", viewportSize(), "--assets", "/assets", "--data", "/data"]
      .concat(Array.isArray(window.cupidoreArguments) ? window.cupidoreArguments.map(String) : []),
    cupidorePage: page,
    cupidorePersistent: false,
    print: function (t) { console.log(t); },
    printErr: function (t) { console.error(t); },
    preRun: [function () {
      // The data folder lives in the browser's storage; without it (private mode, storage
      // refused) the app runs without persistence and says so in the log.
      FS.mkdir("/data");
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
    }],
    postRun: [function () {
      if (!running && !ended) show("Cupidore cannot start in this browser.");
    }],
    onAbort: function (what) {
      show("Cupidore stopped: " + what);
    }
  };
  // The program starts only where it can run; elsewhere the page says why.
  var probe = document.createElement("canvas");
  var gl = probe.getContext("webgl2") || probe.getContext("webgl");
  if (!window.WebAssembly) {
    show("Cupidore needs a browser with WebAssembly.");
  } else if (!gl) {
    show("Cupidore needs WebGL, which this browser lacks or has turned off.");
  } else if (typeof SharedArrayBuffer === "undefined") {
    show("Cupidore needs a cross-origin isolated page (see the README: the server must send the Cross-Origin-Opener-Policy and Cross-Origin-Embedder-Policy headers).");
  } else if (sw && sw.controller) {
    // A new build installed on an earlier visit waits for this launch: it takes over before the
    // program starts, and the page loads again from it.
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
  function start() {
    if (start.done) return;
    start.done = true;
    var program = document.createElement("script");
    program.src = HASHED["cupidore.js"] || "cupidore.js";
    program.async = true;
    document.body.appendChild(program);
  }
})();

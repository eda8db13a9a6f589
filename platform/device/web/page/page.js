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

  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").catch(function (e) {
      console.warn("page: no service worker: " + e);
    });
  }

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
        console.error("page: cannot fetch " + url + ": " + e);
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

  window.Module = {
    canvas: canvas,
    // A host's own script may add program arguments (say, its own analytics collector).
    arguments: ["--size", viewportSize(), "--assets", "/assets", "--data", "/data"]
      .concat(namesArgument())
      .concat(Array.isArray(window.cupidoreArguments) ? window.cupidoreArguments.map(String) : []),
    cupidorePage: page,
    cupidorePersistent: false,
    print: function (t) { console.log(t); },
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
  } else {
    var program = document.createElement("script");
    program.src = "cupidore.js";
    program.async = true;
    document.body.appendChild(program);
  }
})();

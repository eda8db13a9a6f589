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
  // The files that the app fetches itself as soon as it starts (the menu's pictures), by
  // their served names and sizes: the page asks for them right behind the packed folder, into
  // the browser's cache, where the app's own request finds them.
  var EARLY = [];
  var FILES = { program: named("cupidore.js"), wasm: named("cupidore.wasm"), data: named("cupidore.data") };
  var running = false, ended = false, failed = false, leaving = false, elementsOn = false;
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
  // The still of the menu over the canvas goes once the canvas shows the menu, fading out.
  var POSTER_AT_MOST_MS = 10000;
  function hidePoster() {
    canvas.classList.remove("waiting");
    if (poster.classList.contains("gone")) return;
    poster.classList.add("gone");  // its opacity's transition, none with less motion
    setTimeout(function () { poster.style.display = "none"; }, 300);  // once the 0.25 s fade is over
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
  // `evenRunning`: also once the program runs (a file that it cannot show its first screen
  // without, and fetches itself; it waits for it on its Loading...).
  function loadFailed(what, evenRunning) {
    if (failed || (running && !evenRunning) || ended || leaving) return;
    failed = true;
    console.error("page: the app cannot start: " + what);
    show("Cupidore could not be loaded. Please check your connection, then try again.", true);
  }
  function noGraphics() {
    failed = true;
    show("Cupidore needs WebGL graphics, which this browser lacks or has turned off. Please turn " +
      "on hardware acceleration in its settings, or open the page in another browser.");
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
    // The program could not make its renderer: no usable WebGL.
    noGraphics: function () {
      console.error("page: no WebGL context for the renderer");
      noGraphics();
    },
    started: function () {
      running = true;
      // The controls as page elements (a benchmark's baseline may go without them).
      elementsOn = !window.cupidoreWithoutElements;
      if (elementsOn) Module._pf_web_access_on(1);
      keepAwake();
      followViewport();  // turned while loading
      setTimeout(registerWorker, 1000);
    },
    // The canvas has drawn its first frame, maybe only the app's Loading... while the menu's
    // pictures come: the still of the menu stays over it, at most a while (an app that never
    // gets its menu up is better seen saying so).
    drawn: function () {
      setTimeout(hidePoster, POSTER_AT_MOST_MS);
    },
    // The canvas shows the menu: the still of it fades into it.
    shown: function () {
      hidePoster();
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
      typing = true;
      var n = nodes.get(lastActivated);
      if (n && n.role === "textbox") labelInput(n); else setInputValue("");
      input.focus({ preventScroll: true });
    },
    // The keyboard stays with the app when a field stops taking text (Tab to the next
    // control): with the controls' elements, on the element the app's focus is on next.
    stopTextInput: function () {
      var had = document.activeElement === input;
      typing = false;
      input.blur();
      mirror(lastList);
      if (had && running && !elementsOn) canvas.focus({ preventScroll: true });
    },
    // The accessible elements over the canvas (see mirror below), and what a live region says.
    access: function (json) { mirror(JSON.parse(json)); },
    announce: function (text, assertive) { speak(assertive ? alertRegion : statusRegion, text); },
    textRect: function (x, y, w, h) {
      inputRect = [x, y, w, h];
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

  // Text typed or composed in the hidden input goes to the app as typed text and Backspaces.
  // The input holds the focused field's text (`base`), so that a screen reader reads it; the
  // app's field stays the one that is shown, and the input follows it.
  var composing = false, base = "";
  function send(fn, text, extra) {
    var n = lengthBytesUTF8(text) + 1, p = Module._malloc(n);
    stringToUTF8(text, p, n);
    Module["_" + fn](p, extra || 0);
    Module._free(p);
  }
  // Made at the first use: making one costs a slow phone tens of milliseconds at the start.
  var segmenter;
  function graphemes(t) {
    if (segmenter === undefined) segmenter = window.Intl && Intl.Segmenter ? new Intl.Segmenter() : null;
    return segmenter ? Array.from(segmenter.segment(t), function (g) { return g.segment; }) : Array.from(t);
  }
  // The caret stays at the end: what is typed goes in at the app's own cursor.
  function setInputValue(v) {
    base = v;
    if (input.value !== v) input.value = v;
    input.setSelectionRange(v.length, v.length);
  }
  // How the input's text differs from `base`, from the first grapheme that changed.
  function changedFrom() {
    var cur = input.value, p = 0, at = 0, parts = graphemes(base);
    for (var i = 0; i < parts.length && cur.startsWith(parts[i], at); ++i) at += parts[i].length;
    p = i;
    return { removed: parts.length - p, added: cur.slice(at), cur: cur };
  }
  function takeChange() {
    var c = changedFrom();
    for (var i = 0; i < c.removed; ++i) Module._pf_web_key(8);  // Backspace
    if (c.added) send("pf_web_text", c.added);
    base = c.cur;
  }
  input.addEventListener("compositionstart", function () { composing = true; });
  input.addEventListener("compositionupdate", function () {
    var added = changedFrom().added;
    send("pf_web_editing", added, added.length);
  });
  input.addEventListener("compositionend", function () {
    composing = false;
    send("pf_web_editing", "", 0);
    takeChange();
  });
  // Editing keys of the input (Tab moves the app's focus on), and Escape anywhere, as the app's
  // key codes.
  var KEYS = { Backspace: 8, Tab: 9, Enter: 13, Delete: 127, ArrowLeft: 0x40000050,
    ArrowRight: 0x4000004f, Home: 0x4000004a, End: 0x4000004d };
  var KEY_BACK = 16777238;
  window.addEventListener("keydown", function (e) {
    if (!running) return;
    if (e.key === "Escape") {
      e.preventDefault();
      Module._pf_web_key(KEY_BACK);
    } else if (e.target === input && !composing && !e.isComposing && KEYS[e.key]) {
      e.preventDefault();
      Module._pf_web_key(KEYS[e.key], e.shiftKey ? 1 : 0);
    } else if (e.key === "Tab") {
      wrapFocus(e);
    }
  });
  input.addEventListener("input", function (e) {
    if (composing || e.isComposing) return;
    takeChange();
  });

  // ---- the accessible mirror of the canvas --------------------------------------------------
  // A canvas says nothing to a screen reader: each control the app describes (a button, a text
  // box, a heading, the advert) gets a transparent element of its own over its place on the
  // canvas, in reading order, named as the app names it. A tap, a click or a screen reader's
  // activation on one is a tap on its control; focusing one moves the app's focus there. The
  // focused text box is the input above. The app sends the list only when it changed.
  var layer = document.getElementById("access");
  var statusRegion = document.getElementById("status"), alertRegion = document.getElementById("alert");
  var elements = new Map(), nodes = new Map(), lastList = [], fieldNode = null, focusing = false;
  var typing = false, inputRect = null, lastActivated = 0;
  var TAGS = { button: "button", textbox: "div", heading: "h1", advert: "section" };
  function make(n) {
    var el = document.createElement(TAGS[n.role] || "div");
    if (n.role === "button") el.type = "button";
    if (n.role === "textbox") { el.setAttribute("role", "textbox"); el.tabIndex = 0; }
    if (n.role === "button" || n.role === "textbox") {
      el.className = "control";
      // A touch activates without taking the focus, so that no focus ring follows the finger.
      el.addEventListener("mousedown", function (e) { e.preventDefault(); });
      el.addEventListener("click", function (e) { e.preventDefault(); activate(n.id); });
      // The app's focus follows; a text box that takes it opens for typing.
      el.addEventListener("focus", function () {
        if (focusing || !running) return;
        lastActivated = n.id;
        Module._pf_web_access_focus(n.id);
      });
    }
    el.dataset.role = n.role;
    return el;
  }
  function activate(id) {
    lastActivated = id;
    if (running) Module._pf_web_access_activate(id);
  }
  function place(el, n, k) {
    var st = el.style;
    st.left = n.x * k + "px"; st.top = n.y * k + "px";
    st.width = n.w * k + "px"; st.height = n.h * k + "px";
  }
  // The text box that the input stands for while the app takes typed text: the one typed
  // into (busy), else the focused one, the one under the input's place, the one last activated.
  function typedField(list) {
    if (!typing) return null;
    var boxes = list.filter(function (n) { return n.role === "textbox"; });
    var c = inputRect && { x: inputRect[0] + inputRect[2] / 2, y: inputRect[1] + inputRect[3] / 2 };
    return boxes.filter(function (n) { return n.busy; })[0] || boxes.filter(function (n) { return n.focused; })[0] ||
      boxes.filter(function (n) { return c && c.x >= n.x && c.x <= n.x + n.w && c.y >= n.y && c.y <= n.y + n.h; })[0] ||
      boxes.filter(function (n) { return n.id === lastActivated; })[0] || null;
  }
  function mirror(list) {
    var k = canvas.clientWidth / (canvas.width || 1) || 1 / (window.devicePixelRatio || 1);
    var order = [], field = typedField(list);
    lastList = list;
    nodes = new Map();
    list.forEach(function (n) { nodes.set(n.id, n); });
    fieldNode = field;
    list.forEach(function (n) {
      var el;
      if (field && n.id === field.id) {
        el = input;
        labelInput(n);
      } else {
        el = elements.get(n.id);
        if (!el || el.dataset.role !== n.role) {
          if (el) el.remove();
          el = make(n);
          elements.set(n.id, el);
        }
        if (el.getAttribute("aria-label") !== n.label) el.setAttribute("aria-label", n.label);
        if (n.role === "textbox" && el.textContent !== n.value) el.textContent = n.value;
      }
      place(el, n, k);
      order.push(el);
    });
    elements.forEach(function (el, id) {
      if (!nodes.has(id) || (field && id === field.id)) { el.remove(); elements.delete(id); }
    });
    if (!field) { input.setAttribute("aria-hidden", "true"); input.tabIndex = -1; }
    arrange(order);
    // The app's focus, moved by its own keys, is the page's too.
    var focused = list.filter(function (n) { return n.focused; })[0];
    var el = focused && (field && focused.id === field.id ? input : elements.get(focused.id));
    var active = document.activeElement;
    if (el && el !== active && el !== input && (!active || active === document.body || layer.contains(active))) {
      focusing = true;
      el.focus({ preventScroll: true });
      focusing = false;
    }
  }
  function labelInput(n) {
    input.setAttribute("aria-label", n.label);
    input.removeAttribute("aria-hidden");
    input.tabIndex = 0;
    if (!composing) setInputValue(n.value);
  }
  // The layer's children in `order`. The focused element stays where it is, the others are
  // placed around it: moving it would blur it (and close the on-screen keyboard).
  function arrange(order) {
    if (!order.length) return;
    order.forEach(function (el) { if (el.parentNode !== layer) layer.appendChild(el); });
    var at = Math.max(0, order.indexOf(document.activeElement)), r = order[at];
    for (var i = at - 1; i >= 0; r = order[i--]) {
      if (r.previousElementSibling !== order[i]) layer.insertBefore(order[i], r);
    }
    r = order[at];
    for (var j = at + 1; j < order.length; r = order[j++]) {
      if (r.nextElementSibling !== order[j]) layer.insertBefore(order[j], r.nextSibling);
    }
  }
  // Tab goes round the app's controls: past the last, the first again (and back).
  function wrapFocus(e) {
    var all = Array.prototype.filter.call(layer.querySelectorAll(".control, #text-input"),
      function (el) { return el !== input || !input.hasAttribute("aria-hidden"); });
    if (!all.length) return;
    var i = all.indexOf(document.activeElement);
    if (e.shiftKey ? i <= 0 : i === all.length - 1 || i < 0) {
      e.preventDefault();
      all[e.shiftKey ? all.length - 1 : 0].focus({ preventScroll: true });
    }
  }
  // A live region reads what is added to it (the same text again too); it keeps the last few.
  function speak(region, text) {
    var line = document.createElement("p");
    line.textContent = text;
    region.appendChild(line);
    while (region.childNodes.length > 3) region.removeChild(region.firstChild);
  }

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
      addRunDependency("graphics-link");
      graphicsWarm.then(function () { removeRunDependency("graphics-link"); });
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
        // The other tab's message goes; one of a load that failed meanwhile stays.
        if (!failed) {
          message.style.display = "none";
          canvas.style.display = "";
        }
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
    // main() runs in a task of its own, after the one that starts the runtime (its static
    // objects, its files): together they were one long task.
    noInitialRun: true,
    onRuntimeInitialized: function () {
      setTimeout(function () {
        if (failed) return;
        Module.callMain(Module.arguments);
        if (!running && !ended && !failed) show("Cupidore cannot start in this browser. Please try another one.");
      }, 0);
    },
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
    // The packed install folder, from the page's own fetch (begun before the program runs),
    // handed over once it is in; one of another size than the build made is refused.
    fetchPackage: function (name, size, receive) {
      packed.then(function (buf) {
        if (buf.byteLength !== size) {
          loadFailed(FILES.data + " has " + buf.byteLength + " bytes, not " + size);
          return;
        }
        // Unpacked in a task of its own, before the one in which the program starts.
        setTimeout(function () { receive(buf); }, 0);
      }, function (e) { loadFailed(FILES.data + ": " + e); });
    }
  };

  var retrying = false;
  try {
    retrying = sessionStorage.getItem("cupidore-retry") === "1";
    sessionStorage.removeItem("cupidore-retry");
  } catch (e) { /* storage refused */ }
  // How the page asks for its files: after a failed load, from the host afresh.
  function fetchOptions() {
    return { credentials: "same-origin", cache: retrying ? "reload" : "default" };
  }
  function fetchOk(url) {
    return fetch(url, fetchOptions())
      .then(function (r) {
        if (!r.ok) throw new Error(url + ": HTTP status " + r.status);
        return r;
      });
  }
  // A file's bytes, fetched by a worker of the page's own: a response of megabytes costs the
  // thread that takes it a long task at its end, which the page's thread is spared. With
  // `discard`, the bytes stay in the worker (only the browser's cache is wanted) and their
  // count is the answer.
  function fetchBytes(url, discard) {
    var inPage = function () {
      return fetchOk(url).then(function (r) { return r.arrayBuffer(); })
        .then(function (b) { return discard ? b.byteLength : b; });
    };
    if (!window.Worker || !window.Blob || !window.URL) return inPage();
    return new Promise(function (resolve, reject) {
      var script = URL.createObjectURL(new Blob(["onmessage = function (e) {" +
        " fetch(e.data.url, e.data.init).then(function (r) {" +
        "  if (!r.ok) throw new Error();" +
        "  return r.arrayBuffer(); })" +
        " .then(function (b) { if (e.data.discard) postMessage({ bytes: b.byteLength });" +
        "  else postMessage({ bytes: b }, [b]); }," +
        "  function () { postMessage({}); }); };"], { type: "text/javascript" }));
      var worker;
      try {
        worker = new Worker(script);
      } catch (e) {
        URL.revokeObjectURL(script);
        inPage().then(resolve, reject);
        return;
      }
      var done = function () { worker.terminate(); URL.revokeObjectURL(script); };
      // What the worker could not have (a browser whose service worker does not serve the
      // page's own workers, offline), the page asks for itself, which also reports the failure.
      worker.onmessage = function (e) {
        done();
        if (e.data.bytes !== undefined) resolve(e.data.bytes);
        else inPage().then(resolve, reject);
      };
      worker.onerror = function (e) {
        done();
        e.preventDefault();
        inPage().then(resolve, reject);
      };
      worker.postMessage({ url: new URL(url, location.href).href, init: fetchOptions(), discard: !!discard });
    });
  }
  // The program and its data are asked for as soon as this script runs, while the page looks
  // at what the browser can do; the answers wait for start(), which reports their failures.
  var early = null;
  function fetchProgram() {
    if (!early) {
      // The threads' script first, into the browser's cache: the program's workers start from
      // it the moment the program runs, rather than ask for it behind the data.
      fetchOk(named("cupidore.worker.js")).then(function (r) { return r.arrayBuffer(); })
        .catch(function () {});
      early = { wasm: fetchOk(FILES.wasm), data: fetchBytes(FILES.data) };
      early.wasm.catch(function () {});
      early.data.catch(function () {});
      // A page that a service worker serves has them kept already.
      early.pictures = Promise.all(sw && sw.controller ? [] : EARLY.map(function (f) {
        return fetchBytes(f.file, true).then(function (n) {
          if (n !== f.bytes) throw new Error(f.file + " has " + n + " bytes, not " + f.bytes);
        }, function (e) { throw new Error(f.file + ": " + e); });
      }));
      early.pictures.catch(function () {});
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
    // The program's script runs at once, while the rest streams: its workers start and wait
    // for the compiled program, and the program runs once its data is in too (fetchPackage).
    packed = program.data;
    program.pictures.catch(function (e) { loadFailed(String(e.message || e), true); });
    var script = document.createElement("script");
    script.src = FILES.program;
    script.onerror = function () { loadFailed(FILES.program + " cannot be loaded"); };
    document.body.appendChild(script);
  }

  // The program starts only where it can run; elsewhere the page says why, in words for users
  // (and for developers in the console). WebGL is only looked for here: making a context costs
  // a phone a few hundred milliseconds, and the program makes the one it draws with. A browser
  // that has WebGL turned off fails there, and hears the same (noGraphics).
  function startWhereItRuns() {
    if (!window.WebAssembly || !window.fetch) {
      show("Cupidore needs a newer browser. Please update this one, or open the page in another.");
    } else if (!window.WebGLRenderingContext) {
      noGraphics();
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
  // The program is fetched and started once the poster is on screen, so that nothing of it
  // holds up the first paint: the browser reports the poster's paint as the page's largest;
  // where it does not (a hidden tab paints nothing), a short wait stands in.
  function afterPoster(fn) {
    var done = false;
    var go = function () {
      if (done) return;
      done = true;
      setTimeout(fn, 0);
    };
    if (window.PerformanceObserver && (PerformanceObserver.supportedEntryTypes || [])
        .indexOf("largest-contentful-paint") >= 0) {
      new PerformanceObserver(function (list, observer) {
        observer.disconnect();
        go();
      }).observe({ type: "largest-contentful-paint", buffered: true });
    } else {
      requestAnimationFrame(function () { setTimeout(go, 0); });
    }
    setTimeout(go, 500);
  }
  // A page's first WebGL context waits for the browser's link to its graphics process, which
  // on a slow phone takes hundreds of milliseconds. A worker has the link made meanwhile, off
  // the page's thread, so that the program's context comes at once; the worker's own context
  // is dropped with it.
  // The program waits for it (a few seconds at most) before it starts.
  function warmGraphics() {
    return new Promise(function (resolve) {
      if (typeof OffscreenCanvas === "undefined" || !window.Worker || !window.Blob || !window.URL) {
        resolve();
        return;
      }
      setTimeout(resolve, 3000);
      try {
        var url = URL.createObjectURL(new Blob(["try { new OffscreenCanvas(1, 1).getContext('webgl'); } " +
          "catch (e) {} postMessage(0);"], { type: "text/javascript" }));
        var worker = new Worker(url);
        worker.onmessage = worker.onerror = function () {
          worker.terminate();
          URL.revokeObjectURL(url);
          resolve();
        };
      } catch (e) {
        resolve();  // refused here: the program's context makes the link itself
      }
    });
  }
  // Then the program's own WebGL context is made on its canvas, as the program asks for it
  // (which then gets this one), in a short task of its own before the program runs. It is
  // linked to switch on no extensions: its renderer needs none.
  function prepareContext() {
    try {
      canvas.getContext("webgl", { alpha: false, depth: true, stencil: false, antialias: false });
    } catch (e) { /* the program's own attempt reports it */ }
  }
  var graphicsWarm = warmGraphics().then(function () {
    return new Promise(function (resolve) { setTimeout(resolve, 0); });
  }).then(prepareContext);
  afterPoster(function () {
    if (window.fetch && window.WebAssembly && typeof SharedArrayBuffer !== "undefined") fetchProgram();
    startWhereItRuns();
  });
})();

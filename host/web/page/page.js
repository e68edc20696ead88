// The page around the program: it fetches the program and the asset packs with a progress bar (only the
// core before the first frame, at the window's density; each game's when the game select wants it, and
// the rest in the background once the menu shows), keeps the store in the browser's database, stops the
// sound and pauses the game when the page is hidden, and stands in for the host (best results, a new tab,
// the photo picker). The service worker keeps what it fetched, so the games play offline.
"use strict";

(function () {
  // Written by the build (stage.py): the version, the program's size, every pack of each density and the
  // packs in the table's order (the games as the game select shows them).
  const SITE = @SITE@;
  const params = new URLSearchParams(location.search);
  const STORE_DIR = "/libsdl"; // the per-user folder the program's store lives in (SDL's on the web)
  const CACHE = "tengames-" + SITE.version;
  const DESIGN_W = 450, DESIGN_H = 800;
  const PACK_MAGIC = "TGPK";
  // The link is left to the player for this long after the first frame before the background fetches.
  const IDLE_MS = 1500;
  // A game's pack that comes within this is opened without showing the bar.
  const QUIET_MS = 250;
  const $ = (id) => document.getElementById(id);

  // The density the program takes for this window (TextureCache::chooseVariant over the scale the
  // design fit gives): the smallest that is not magnified by more than a tenth.
  function chooseDensity() {
    const canvas = $("canvas").getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const scale = Math.min(canvas.width * ratio / DESIGN_W, canvas.height * ratio / DESIGN_H);
    for (let v = 1; v < 3; ++v) if (v * 1.1 >= scale) return v;
    return 3;
  }
  const density = chooseDensity();

  // --- What the player sees while waiting ----------------------------------------------------------

  // Called for every chunk that arrives: the page is touched only when what it shows changes (each touch
  // costs the browser a layout while the program is busy starting or opening a game).
  let progressShown = "";
  function showProgress(what, done, total, over) {
    const percent = total > 0 ? Math.min(100, Math.floor(done * 100 / total)) : 0;
    const now = [what, percent, over].join("|");
    if (now === progressShown) return;
    progressShown = now;
    const layer = $("loading");
    layer.classList.add("shown");
    layer.classList.toggle("over", over);
    $("what").textContent = what;
    $("bar").style.width = percent + "%";
    $("percent").textContent = percent + " %";
  }
  function hideProgress() {
    progressShown = "";
    $("loading").classList.remove("shown");
  }

  // The message and its buttons; resolves true for "Try again", false for "Back" (offered with `canGiveUp`).
  // Downloads that fail together share one message, and its answer.
  let failing = [];
  function showFailure(text, canGiveUp) {
    $("failed-text").textContent = text;
    $("give-up").hidden = !canGiveUp;
    $("failed").classList.add("shown");
    return new Promise((answer) => { failing.push(answer); });
  }
  function answerFailure(retry) {
    $("failed").classList.remove("shown");
    const answers = failing;
    failing = [];
    for (const answer of answers) answer(retry);
  }
  $("retry").addEventListener("click", () => answerFailure(true));
  $("give-up").addEventListener("click", () => answerFailure(false));

  function whyFailed(err) {
    if (!navigator.onLine) return "You are offline, and this part of the games is not on this device yet.";
    if (err && err.status) return "The server could not send the games' files (it answered " + err.status + ").";
    return "The games' files could not be downloaded. Check the connection.";
  }

  function notice(text) {
    $("notice-text").textContent = text;
    $("notice").classList.add("shown");
    setTimeout(() => $("notice").classList.remove("shown"), 8000);
  }

  // --- Fetching, with the bytes counted as they come ----------------------------------------------

  const kept = new Map(); // url -> bytes, where the browser offers no cache to the page
  function fromCache(url) {
    if (!self.caches) return Promise.resolve(kept.has(url) ? new Response(kept.get(url)) : null);
    return caches.open(CACHE).then((c) => c.match(url, { ignoreVary: true })).catch(() => null);
  }
  // The copy is taken at once: the response itself is read straight after.
  function keep(url, response) {
    const copy = response.clone();
    if (!self.caches) return copy.arrayBuffer().then((b) => { kept.set(url, b); });
    return caches.open(CACHE).then((c) => c.put(url, copy))
      .catch((err) => console.info("offline copy of " + url + ": " + err));
  }

  // A response whose body reports every chunk to `onBytes`: the fetch goes on while it is read.
  function counted(response, onBytes, type) {
    if (!response.body || !onBytes) return response;
    const reader = response.body.getReader();
    const body = new ReadableStream({
      pull(controller) {
        return reader.read().then(({ done, value }) => {
          if (done) controller.close();
          else {
            onBytes(value.byteLength);
            controller.enqueue(value);
          }
        }, (err) => controller.error(err));
      },
      cancel(why) { return reader.cancel(why); },
    });
    return new Response(body, { headers: { "Content-Type": type || response.headers.get("Content-Type") || "" } });
  }

  // The file as a response, from this build's cache or the network (then kept), its bytes counted. The
  // first load asks the network (or the service worker) straight away: the page's cache is empty on a
  // first visit, and opening it can take a while there.
  function open(url, onBytes, signal, type, first) {
    return (first ? Promise.resolve(null) : fromCache(url)).then((hit) => {
      if (hit) return counted(hit, onBytes, type);
      return fetch(url, { signal }).then((response) => {
        if (!response.ok) throw Object.assign(new Error("HTTP " + response.status), { status: response.status });
        keep(url, response); // beside the reading, not before it
        return counted(response, onBytes, type);
      });
    });
  }

  // Tries until it works, with the message and "Try again" in between; rejects when the player gives up.
  function persist(attempt, canGiveUp) {
    return attempt().catch((err) => {
      console.info("download failed: " + err);
      return showFailure(whyFailed(err), canGiveUp).then((retry) => {
        if (!retry) throw new Error("given up");
        return persist(attempt, canGiveUp);
      });
    });
  }

  // --- Packs ---------------------------------------------------------------------------------------

  function packFile(name) {
    const pack = SITE.packs[name];
    if (!pack) return null;
    const sizes = Object.keys(pack.files).map(Number).sort();
    if (!sizes.length) return null;
    const best = sizes.filter((d) => d <= density).pop() || sizes[0];
    const [url, bytes] = pack.files[best];
    return { url, bytes };
  }
  // The pack and every pack it needs, needs first, each once.
  function closure(name, out = []) {
    if (out.includes(name) || !SITE.packs[name]) return out;
    for (const need of SITE.packs[name].needs) closure(need, out);
    out.push(name);
    return out;
  }

  function writePack(bytes) {
    const view = new DataView(bytes);
    const magic = String.fromCharCode(...new Uint8Array(bytes, 0, 4));
    if (magic !== PACK_MAGIC) throw new Error("not a pack");
    const length = view.getUint32(4, true);
    const header = JSON.parse(new TextDecoder().decode(new Uint8Array(bytes, 8, length)));
    let at = 8 + length;
    for (const [path, size] of header) {
      const full = "/" + path;
      FS.mkdirTree(full.slice(0, full.lastIndexOf("/")));
      FS.writeFile(full, new Uint8Array(bytes, at, size));
      at += size;
    }
  }

  const inFs = new Set(); // packs written into the program's files
  let foreground = 0; // downloads someone waits for
  let background = null; // the name of the background download under way

  // A pack's bytes, from this build's cache or the network. One download a pack: whoever asks for a pack
  // already coming joins its download (and hears its bytes from then on) rather than starting another;
  // a download only the background wants can be stopped.
  const coming = new Map(); // name -> { bytes, done, hear, controller, background }
  function packBytes(name, onBytes, inBackground) {
    let entry = coming.get(name);
    if (!entry) {
      entry = { done: 0, hear: new Set(), controller: new AbortController(), background: inBackground };
      const mine = entry;
      const onChunk = (n) => { mine.done += n; for (const hear of mine.hear) hear(n); };
      mine.bytes = open(packFile(name).url, onChunk, mine.controller.signal).then((r) => r.arrayBuffer())
        .finally(() => { if (coming.get(name) === mine) coming.delete(name); });
      coming.set(name, mine);
    } else if (onBytes && entry.done) onBytes(entry.done);
    if (onBytes) entry.hear.add(onBytes);
    if (!inBackground) entry.background = false;
    return entry.bytes;
  }

  // The pack's own file into the program's files (its needs are the caller's).
  function bringIn(name, onBytes, inBackground) {
    if (inFs.has(name)) return Promise.resolve();
    if (!packFile(name)) {
      inFs.add(name);
      return Promise.resolve();
    }
    return packBytes(name, onBytes, inBackground).then((bytes) => {
      if (!inFs.has(name)) {
        writePack(bytes);
        inFs.add(name);
      }
    });
  }

  // A pack the game select waits for: the bar over the game select, the message and retry on failure.
  const wanted = new Map(); // name -> promise
  function wantPack(name) {
    if (wanted.has(name)) return;
    performance.mark("tg-want-" + name);
    const parts = closure(name).filter((p) => !inFs.has(p));
    // A background download of one of them goes on for this tile; any other stops.
    for (const p of parts) if (coming.has(p)) coming.get(p).background = false;
    stopBackground();
    const total = parts.reduce((sum, p) => sum + ((packFile(p) || {}).bytes || 0), 0);
    let done = 0, shown = false;
    const timer = setTimeout(() => { shown = true; showProgress(name, done, total, true); }, QUIET_MS);
    const onBytes = (n) => { done += n; if (shown) showProgress(name, done, total, true); };
    ++foreground;
    // All at once: the link's latency is paid once, not once a pack.
    const job = persist(() => {
      done = 0;
      return Promise.all(parts.map((p) => bringIn(p, onBytes)));
    }, true).then(() => {
      performance.mark("tg-ready-" + name);
      Module.ccall("tg_web_pack_ready", null, ["string"], [name]);
    }, () => {
      Module.ccall("tg_web_pack_forget", null, ["string"], [name]);
    }).finally(() => {
      clearTimeout(timer);
      hideProgress();
      wanted.delete(name);
      --foreground;
      scheduleBackground();
    });
    wanted.set(name, job);
  }

  // Once the menu shows and nothing else is fetched: the dialog, the music and every game's packs into
  // the cache, one at a time, so that a minute later every game plays offline.
  let backgroundTimer = 0;
  // prefetch=0 (for measuring and testing a tile that waits): the games' packs only when wanted.
  const prefetching = params.get("prefetch") !== "0";
  // Packs the program is told of as soon as they are in its files.
  const ANNOUNCED = ["dialog", "music"];
  // The dialog first (the menu's back key waits for it), then the game the select shows first, then the
  // music, then the other games in the select's order.
  function backgroundQueue() {
    const queue = ["dialog"];
    const games = prefetching ? SITE.order.filter((name) => /^[A-Z]/.test(name)) : [];
    if (games.length) queue.push(...closure(games[0]));
    queue.push("music");
    for (const name of games.slice(1)) queue.push(...closure(name));
    return queue.filter((p, i) => queue.indexOf(p) === i && p !== "core");
  }
  const warmed = new Set();
  function scheduleBackground() {
    if (!Module.tgFirstFrameMs) return;
    clearTimeout(backgroundTimer);
    backgroundTimer = setTimeout(runBackground, IDLE_MS);
  }
  function runBackground() {
    if (foreground || background) return;
    const name = backgroundQueue().find((p) => !warmed.has(p) && !inFs.has(p));
    if (!name) {
      if (!Module.tgAllPacksMs && prefetching) console.log("tengames: every pack is on this device");
      Module.tgAllPacksMs = Module.tgAllPacksMs || performance.now();
      return;
    }
    background = name;
    const announce = ANNOUNCED.includes(name);
    // The games' packs go into the cache only; the program gets them when a tile wants them.
    const job = !packFile(name) ? Promise.resolve()
      : announce ? bringIn(name, null, true) : packBytes(name, null, true);
    job.then(() => {
      warmed.add(name);
      if (announce) Module.ccall("tg_web_pack_ready", null, ["string"], [name]);
      if (background === name) background = null;
      runBackground();
    }, (err) => {
      if (background === name) background = null;
      if (err && err.name !== "AbortError") console.info("background download stopped: " + err);
    });
  }
  function stopBackground() {
    for (const [name, entry] of coming) {
      if (!entry.background) continue;
      entry.controller.abort();
      coming.delete(name);
    }
    background = null;
  }

  // --- The program --------------------------------------------------------------------------------

  // A returning player with a new version waiting: it takes over now, at the start, and the page loads
  // again from it (never a mix of two builds).
  const started = new Promise((go) => {
    const sw = navigator.serviceWorker;
    if (!sw || !sw.controller) return go();
    sw.getRegistration().then((reg) => {
      if (!reg || !reg.waiting) return go();
      sw.addEventListener("controllerchange", () => location.reload());
      reg.waiting.postMessage("take-over");
    }, () => go());
  });

  let firstBytes = 0;
  const core = packFile("core");
  const firstTotal = SITE.wasmBytes + (core ? core.bytes : 0);
  const countFirst = (n) => { firstBytes += n; if (!Module.tgFirstFrameMs) showProgress("", firstBytes, firstTotal, false); };

  // Compiled while it streams, beside the fetch of the script and the core pack.
  const program = started.then(() => persist(() => {
    firstBytes = 0;
    return open("tengames.wasm", countFirst, undefined, "application/wasm", true).then((response) =>
      WebAssembly.compileStreaming ? WebAssembly.compileStreaming(response)
                                   : response.arrayBuffer().then((b) => WebAssembly.compile(b)));
  }, false));
  const corePack = started.then(() => core ? persist(() => open(core.url, countFirst, undefined, undefined, true)
                                                             .then((r) => r.arrayBuffer()), false)
                                           : null);


  // Copies of the store into the database, one at a time; a save during a copy asks for one more.
  let syncing = false;
  let again = false;
  function flushStore() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, (err) => {
      syncing = false;
      if (err) console.error("store: cannot copy the store into the browser's database: " + err);
      else Module.tgStoreCopies += 1;
      if (again) {
        again = false;
        flushStore();
      }
    });
  }

  window.Module = {
    canvas: $("canvas"),
    tgStoreCopies: 0,
    tgFirstFrameMs: null,
    tgDensity: density,
    tgVersion: SITE.version, // the build this page is
    tgAllPacksMs: null,
    // What the page has: packs in the program's files, and those only kept for later.
    tgPacks: () => ({ files: [...inFs], kept: [...warmed] }),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    instantiateWasm: (imports, done) => {
      program.then((module) => WebAssembly.instantiate(module, imports)).then((instance) => done(instance),
        (err) => failHard("The games could not start: " + err));
      return {};
    },
    // The store is read at launch, and the core pack is needed by the first frame: both before main.
    preRun: [() => {
      FS.mkdir(STORE_DIR);
      FS.mount(IDBFS, {}, STORE_DIR);
      Module.addRunDependency("tg-store");
      FS.syncfs(true, (err) => {
        if (err) console.error("store: cannot read the browser's database: " + err);
        Module.removeRunDependency("tg-store");
      });
      Module.addRunDependency("tg-core");
      corePack.then((bytes) => {
        if (bytes) writePack(bytes);
        inFs.add("core");
        Module.removeRunDependency("tg-core");
      }, (err) => failHard("The games' files are damaged: " + err));
    }],
    onAbort: (what) => failHard("The games stopped: " + what),
    // For the figures: when the program was ready to run its main (the downloads and compiling done).
    onRuntimeInitialized: () => performance.mark("tg-runtime"),
    tgSeed: () => {
      const seed = Number(params.get("seed"));
      return Number.isInteger(seed) && seed >= 0 ? seed : Date.now() % 4294967296;
    },
    tgStoreSaved: flushStore,
    tgFirstFrame: (ms) => {
      Module.tgFirstFrameMs = ms;
      hideProgress();
      console.log("tengames: first frame " + Math.round(ms) + " ms after the page started loading");
      if (Module._tg_web_density && Module._tg_web_density() !== density)
        console.info("tengames: the program draws at " + Module._tg_web_density() + "x, the packs are " + density + "x");
      scheduleBackground();
      setTimeout(startWorker, IDLE_MS);
      addHeadLinks();
    },
    tgWantPack: wantPack,
    tgFailed: (why) => failHard(why),
    tgClosed: () => $("closed").classList.add("shown"),
    tgShowScores: (text) => {
      $("scores-text").textContent = text;
      $("scores").classList.add("shown");
    },
    tgOpenTab: (url) => window.open(url, "_blank", "noopener"),
    tgPickImage: (camera) => {
      const input = $("picker");
      if (camera) input.setAttribute("capture", "environment");
      else input.removeAttribute("capture");
      input.value = "";
      input.click();
    },
  };

  // The installable app's manifest and the icons, once the first frame is in.
  function addHeadLinks() {
    for (const [rel, href] of [["manifest", "manifest.webmanifest"], ["icon", "icons/icon-192.png"],
                               ["apple-touch-icon", "icons/icon-192.png"]]) {
      const link = document.querySelector("link[rel='" + rel + "']") || document.createElement("link");
      link.rel = rel;
      link.href = href;
      if (!link.parentNode) document.head.appendChild(link);
    }
  }

  // Nothing to go on with: the message, and "Try again" loads the page anew.
  function failHard(text) {
    hideProgress();
    showFailure(text, false).then(() => location.reload());
  }
  window.tgScriptFailed = (script) => {
    showFailure(whyFailed(null), false).then(() => {
      const again = document.createElement("script");
      again.src = script.src;
      again.async = true;
      again.onerror = () => window.tgScriptFailed(again);
      document.body.appendChild(again);
    });
  };
  // After the downloads have started: making a context can take a while.
  setTimeout(() => {
    let webgl = null;
    try { webgl = document.createElement("canvas").getContext("webgl"); } catch (e) { webgl = null; }
    if (!webgl) failHard("This browser cannot show the games: WebGL is turned off or missing.");
    else if (webgl.getExtension("WEBGL_lose_context")) webgl.getExtension("WEBGL_lose_context").loseContext();
  }, 0);

  // --- The page hidden: silent at once, the game paused --------------------------------------------

  // The browser runs no frame for a hidden page, so this cannot wait for one: the audio context is
  // suspended here and the program is told straight away.
  let hidden = false;
  function setHidden(now) {
    if (now === hidden) return;
    hidden = now;
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (now && ctx && ctx.state === "running") ctx.suspend().catch(() => {});
    if (Module.calledRun) Module._tg_web_hidden(now ? 1 : 0);
    if (!now) resumeSound();
  }
  document.addEventListener("visibilitychange", () => setHidden(document.hidden));
  window.addEventListener("pagehide", () => setHidden(true));
  window.addEventListener("pageshow", () => setHidden(document.hidden));
  window.addEventListener("blur", () => setHidden(true));
  window.addEventListener("focus", () => setHidden(document.hidden));
  // A touch or a key on a visible page: the player is here, whatever focus said.
  for (const kind of ["pointerdown", "touchstart", "keydown"])
    document.addEventListener(kind, () => { if (!document.hidden) setHidden(false); }, true);

  // The browser lets sound start only at the end of a gesture (a touch lifted, a click, a key): SDL asks
  // once, at the first touch's start, which a phone refuses; so every gesture's end asks again until the
  // sound runs (and again after the page was hidden).
  function resumeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (!hidden && ctx && ctx.state !== "running" && ctx.state !== "closed") ctx.resume().catch(() => {});
  }
  for (const kind of ["touchend", "mouseup", "keyup"]) document.addEventListener(kind, resumeSound, true);

  // --- Host stand-ins -------------------------------------------------------------------------------

  // A phone's host hands the program an upright picture of a sensible size; the browser hands over the
  // camera's file, often stored sideways with a turn in its header (which the program's reader ignores)
  // and far larger than a texture may be. So the page draws it upright, at most PHOTO_MAX pixels a side,
  // into a JPEG; a picture the browser cannot draw goes over as it came.
  const PHOTO_MAX = 2048;
  function uprightJpeg(file) {
    return createImageBitmap(file, { imageOrientation: "from-image" }).then((bitmap) => {
      const scale = Math.min(1, PHOTO_MAX / Math.max(bitmap.width, bitmap.height));
      const canvas = document.createElement("canvas");
      canvas.width = Math.max(1, Math.round(bitmap.width * scale));
      canvas.height = Math.max(1, Math.round(bitmap.height * scale));
      canvas.getContext("2d").drawImage(bitmap, 0, 0, canvas.width, canvas.height);
      bitmap.close();
      return new Promise((done, fail) => canvas.toBlob((blob) => blob ? done(blob) : fail(new Error("no JPEG")),
                                                       "image/jpeg", 0.92));
    }).then((blob) => blob.arrayBuffer()).then((bytes) => ({ bytes, ext: ".jpg" }));
  }

  let picked = 0;
  $("picker").addEventListener("change", (event) => {
    setHidden(false);
    const file = event.target.files && event.target.files[0];
    if (!file) return;
    uprightJpeg(file).catch((err) => {
      console.warn("photo: handed over as it came (" + err + ")");
      return file.arrayBuffer().then((bytes) => ({ bytes, ext: file.type === "image/png" ? ".png" : ".jpg" }));
    }).then(({ bytes, ext }) => {
      // The program reads the picture by its contents; the name only keeps the kind for the reader.
      const path = "/tmp/picked-" + (++picked) + ext;
      FS.writeFile(path, new Uint8Array(bytes));
      Module.ccall("tg_web_image_saved", null, ["string"], [path]);
    }, (err) => console.error("photo: cannot read the chosen file: " + err));
  });
  $("scores-close").addEventListener("click", () => $("scores").classList.remove("shown"));
  $("again").addEventListener("click", () => location.reload());

  // A killed or closed page gets one last copy of the store.
  window.addEventListener("pagehide", () => { if (Module.calledRun) flushStore(); });

  // The browser's back gesture steps back through a history entry of our own: it becomes the back key,
  // and the entry is put back for the next one.
  history.pushState({ tengames: true }, "");
  window.addEventListener("popstate", () => {
    if (Module.calledRun) Module._tg_web_back();
    history.pushState({ tengames: true }, "");
  });

  // The offline copy, once the menu shows (its first fetch would share the link with the first load). A
  // new version found on the server is fetched whole beside this one, and takes over at the next start.
  function startWorker() {
    const sw = navigator.serviceWorker;
    if (!sw) return;
    sw.register("sw.js").then((reg) => {
      const ready = () => {
        if (sw.controller) notice("A new version of the games is ready: it opens the next time you start them.");
      };
      if (reg.waiting) ready();
      reg.addEventListener("updatefound", () => {
        const next = reg.installing;
        if (next) next.addEventListener("statechange", () => { if (next.state === "installed") ready(); });
      });
      // A returning page asks the server now: registering what is registered already asks nothing.
      if (sw.controller && !reg.waiting && !reg.installing) reg.update().catch(() => {});
    }).catch((err) => console.info("offline copy: " + err));
  }
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
})();

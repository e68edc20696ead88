// The page around the program: the store kept in the browser's database, the back gesture, the page's
// own stand-ins for the host (best results, a new tab, the photo picker), and the service worker.
"use strict";

(function () {
  const status = document.getElementById("status");
  const params = new URLSearchParams(location.search);
  // The per-user folder the program's store lives in (SDL's folder on the web).
  const STORE_DIR = "/libsdl";

  function showStatus(text) {
    status.textContent = text;
    status.classList.toggle("shown", text !== "");
  }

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
    canvas: document.getElementById("canvas"),
    tgStoreCopies: 0,
    tgFirstFrameMs: null,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => { if (text) showStatus(text.replace(/\(.*\)/, "").trim()); },
    // The store is read at launch: the database's copy must be in place before main runs.
    preRun: [() => {
      FS.mkdir(STORE_DIR);
      FS.mount(IDBFS, {}, STORE_DIR);
      Module.addRunDependency("tg-store");
      FS.syncfs(true, (err) => {
        if (err) console.error("store: cannot read the browser's database: " + err);
        Module.removeRunDependency("tg-store");
      });
    }],
    onAbort: (what) => showStatus("The games stopped: " + what),
    tgSeed: () => {
      const seed = Number(params.get("seed"));
      return Number.isInteger(seed) && seed >= 0 ? seed : Date.now() % 4294967296;
    },
    tgStoreSaved: flushStore,
    tgFirstFrame: (ms) => {
      Module.tgFirstFrameMs = ms;
      showStatus("");
      console.log("tengames: first frame " + Math.round(ms) + " ms after the page started loading");
    },
    tgClosed: () => document.getElementById("closed").classList.add("shown"),
    tgShowScores: (text) => {
      document.getElementById("scores-text").textContent = text;
      document.getElementById("scores").classList.add("shown");
    },
    tgOpenTab: (url) => window.open(url, "_blank", "noopener"),
    tgPickImage: (camera) => {
      const input = document.getElementById("picker");
      if (camera) input.setAttribute("capture", "environment");
      else input.removeAttribute("capture");
      input.value = "";
      input.click();
    },
  };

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
  document.getElementById("picker").addEventListener("change", (event) => {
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
  document.getElementById("scores-close").addEventListener("click", () => {
    document.getElementById("scores").classList.remove("shown");
  });
  document.getElementById("again").addEventListener("click", () => location.reload());

  // The browser lets sound start only at the end of a gesture (a touch lifted, a click, a key): SDL asks
  // once, at the first touch's start, which a phone refuses; so every gesture's end asks again until the
  // sound runs (and again after the phone suspended it in the background).
  function resumeSound() {
    const ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state !== "running" && ctx.state !== "closed") ctx.resume().catch(() => {});
  }
  for (const kind of ["touchend", "mouseup", "keyup"]) document.addEventListener(kind, resumeSound, true);

  // A killed or closed page gets one last copy of the store.
  window.addEventListener("pagehide", () => { if (Module.calledRun) flushStore(); });

  // The browser's back gesture steps back through a history entry of our own: it becomes the back key,
  // and the entry is put back for the next one.
  history.pushState({ tengames: true }, "");
  window.addEventListener("popstate", () => {
    if (Module.calledRun) Module._tg_web_back();
    history.pushState({ tengames: true }, "");
  });

  if ("serviceWorker" in navigator) {
    window.addEventListener("load", () => {
      navigator.serviceWorker.register("sw.js").catch((err) => console.warn("offline copy: " + err));
    });
  }
  if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
})();

// emscripten's JS minifier here mangles destructuring: this file does without.
// The page's side of the game in a browser: the saves kept in IndexedDB, one tab
// at a time, messages shown in the page, sound let out after the first input, the
// finer picture sets fetched when the screen needs them, and the URL's query as
// the command line.

// The game's files (varnok.dat, varnok.ini and the rest) live in this folder, its
// working directory; the pictures and sounds lie apart in /assets.
const savesFolder = "/varnok";
let savesKept = true;  // false once the browser refused storage: said once, then quiet
let syncing = false, syncAgain = false;

// Shows `text` over the page; with `modal`, until the player closes it (the promise
// then resolves), else as a line along the top of the page.
Module.varnokShowMessage = (text, modal) => new Promise((resolve) => {
  const box = document.getElementById(modal ? "message" : "notice");
  box.querySelector(".text").textContent = text;
  box.hidden = false;
  const ok = box.querySelector("button");
  ok.onclick = () => {
    box.hidden = true;
    Module.canvas.focus();
    resolve();
  };
  if (modal) ok.focus();
});

// Every line the game prints on standard error, for the tests and the console.
Module.varnokLog = [];
Module.printErr = (line) => {
  Module.varnokLog.push(line);
  console.warn(line);
};
Module.print = (line) => {
  Module.varnokLog.push(line);
  console.log(line);
};
// The game stops with a reason on its last line.
Module.onExit = (status) => {
  if (status === 0) return;
  const last = Module.varnokLog.filter((l) => l.startsWith("varnok: ")).pop() || "varnok: stopped";
  Module.varnokShowMessage(last.slice(8) + " Reload the page to play again.", true);
};

function storageLost(why) {
  console.warn(`varnok: the saves cannot be stored: ${why}`);
  if (!savesKept) return;
  savesKept = false;
  Module.varnokShowMessage("This browser does not let the page store anything (a private window, or storage " +
                           "turned off): you can play, but your progress will not be kept.", false);
}

// Writes the folder to IndexedDB; a request while it runs is served after it.
function storeSaves() {
  if (!savesKept) return;
  if (syncing) {
    syncAgain = true;
    return;
  }
  syncing = true;
  FS.syncfs(false, (error) => {
    syncing = false;
    if (error) storageLost(error);
    Module.varnokSavesStored = (Module.varnokSavesStored || 0) + 1;
    if (syncAgain) {
      syncAgain = false;
      storeSaves();
    }
  });
}
Module.varnokStoreSaves = storeSaves;

// One tab at a time: a second one would write over the first one's progress.
function takeTabLock() {
  if (!navigator.locks) return Promise.resolve(true);
  return new Promise((resolve) => {
    navigator.locks.request("varnok-saves", {ifAvailable: true}, (lock) => {
      resolve(lock !== null);
      // Held for as long as the page is open.
      return lock ? new Promise(() => {}) : undefined;
    });
  });
}

// The URL's query as the command line: ?puzzle=5x7-M-8231, ?daily or ?daily=2026-12-01.
function queryArguments() {
  const words = [];
  new URLSearchParams(location.search).forEach((value, key) => {
    if (key === "puzzle" || key === "daily") words.push(value ? `--${key}=${value}` : `--${key}`);
  });
  return words;
}

Module.arguments = queryArguments();

// The saves' folder as it was stored, before the game starts. The game syncs each
// file it saves and then the folder, as on a disk: here each sync writes the folder
// to IndexedDB (emscripten's IDBFS) and the game waits for it. Where the browser
// stores nothing, the folder lives in the page's memory alone.
function mountSaves(done) {
  const inMemory = (why) => {
    storageLost(why);
    FS.mount(MEMFS, {}, savesFolder);
    FS.chdir(savesFolder);
    done();
  };
  // IDBFS stops the page where there is no IndexedDB at all.
  if (typeof indexedDB === "undefined" || !indexedDB) return inMemory("no IndexedDB");
  FS.mount(IDBFS, {}, savesFolder);
  FS.syncfs(true, (error) => {
    if (!error) {
      FS.chdir(savesFolder);
      return done();
    }
    FS.unmount(savesFolder);
    inMemory(error);
  });
}

Module.preRun = (Module.preRun || []).concat(() => {
  FS.mkdir(savesFolder);
  addRunDependency("varnok-saves");
  takeTabLock().then((held) => {
    if (!held) {
      // The game does not start here, so it never saves here.
      Module.varnokOtherTab = true;
      Module.varnokShowMessage("Varnok is already open in another tab or window of this browser. Play on there, " +
                               "or close it and reload this page.", true);
      return;
    }
    mountSaves(() => removeRunDependency("varnok-saves"));
  });
  // A page may be closed without warning once hidden; what the game has not synced
  // yet (the window's settings) is stored then.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") storeSaves();
  });
  addEventListener("pagehide", storeSaves);
  // Browsers start sound suspended until the player does something on the page.
  const resumeSound = () => {
    if (typeof AL === "undefined") return;
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === "suspended") context.audioCtx.resume();
    }
  };
  for (const type of ["pointerdown", "touchstart", "keydown"]) addEventListener(type, resumeSound, true);
});

// Picture set `n` ("gfx/<n>x/..."), fetched as one file with its index, written
// into /assets and decoded by the browser before the game uses it.
Module.varnokFetchPictureSet = async (n) => {
  const fetched = await Promise.all([
    fetch(`pictures-${n}x.json`).then((r) => r.ok ? r.json() : Promise.reject(r.statusText)),
    fetch(`pictures-${n}x.bin`).then((r) => r.ok ? r.arrayBuffer() : Promise.reject(r.statusText)),
  ]);
  const data = fetched[1];
  const decoded = [];
  // Each entry: the file's path, where its bytes start and how many there are.
  for (const entry of fetched[0]) {
    const file = `/assets/${entry[0]}`;
    FS.mkdirTree(file.slice(0, file.lastIndexOf("/")));
    const bytes = new Uint8Array(data, entry[1], entry[2]);
    FS.writeFile(file, bytes);
    decoded.push(new Promise((resolve, reject) => {
      if (!Browser.handledByPreloadPlugin(bytes, file, resolve, () => reject(`cannot decode ${file}`))) resolve();
    }));
  }
  await Promise.all(decoded);
};

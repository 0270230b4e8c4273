// emscripten's JS minifier here mangles destructuring: this file does without.
// The page's side of the game in a browser: the saves kept in IndexedDB, one tab
// at a time, messages shown in the page, sound let out after the first input, the
// finer picture sets fetched when the screen needs them, and the URL's query as
// the command line.

// The game's files (varnok.dat, varnok.ini and the rest) live in this folder, its
// working directory, in the page's memory; the page stores them in IndexedDB. The
// pictures and sounds lie apart in /assets.
const savesFolder = "/varnok";

// Notices: small lines along the top of the page, one of each kind, each gone when
// its button is pressed or when what it says is over.
const notices = new Map();  // kind -> its element
const dismissed = new Set();  // kinds the player closed: not shown again until over

function showNotice(kind, text, onClose) {
  if (dismissed.has(kind)) return;
  let notice = notices.get(kind);
  if (!notice) {
    notice = document.createElement("div");
    notice.className = "notice";
    notice.innerHTML = '<span class="text"></span><button aria-label="Close">\u00d7</button>';
    notice.querySelector("button").onclick = () => {
      hideNotice(kind);
      dismissed.add(kind);
      Module.canvas.focus();
      if (onClose) onClose();
    };
    document.getElementById("notices").append(notice);
    notices.set(kind, notice);
  }
  notice.querySelector(".text").textContent = text;
}

function hideNotice(kind) {
  dismissed.delete(kind);
  const notice = notices.get(kind);
  if (!notice) return;
  notice.remove();
  notices.delete(kind);
}

// A quieter line along the bottom that goes by itself and never takes a click.
function showQuietLine(text) {
  const line = document.getElementById("quiet");
  line.textContent = text;
  line.hidden = false;
  setTimeout(() => { line.hidden = true; }, 10000);
}

// Shows `text` over the page; with `modal`, in a box until the player closes it (the
// promise then resolves), else as a notice.
Module.varnokShowMessage = (text, modal) => new Promise((resolve) => {
  if (!modal) return showNotice("game", text, resolve);
  const box = document.getElementById("message");
  box.querySelector(".text").textContent = text;
  box.hidden = false;
  const ok = box.querySelector("button");
  ok.hidden = false;
  ok.onclick = () => {
    box.hidden = true;
    Module.canvas.focus();
    resolve();
  };
  ok.focus();
});

// A box over the page without a button, for as long as the page waits for something
// outside it; null hides it.
function showWaiting(text) {
  const box = document.getElementById("message");
  box.querySelector(".text").textContent = text || "";
  box.querySelector("button").hidden = true;
  box.hidden = !text;
}

// The page's log: the last lines the game and the page printed, for the tests and
// for a player's report (the console has them all).
const logLength = 500;
Module.varnokLog = [];
function logLine(line) {
  Module.varnokLog.push(line);
  if (Module.varnokLog.length > logLength) Module.varnokLog.shift();
}

// A file the game found damaged at start is said on the page too: the game's line
// names it and the copy its original bytes are kept in.
function noteRepair(line) {
  const repair = /^varnok: [^"]*"([^"]+)".* the original will be kept as "([^"]+)"$/.exec(line);
  if (repair) {
    showNotice(`repair ${repair[1]}`,
               `"${repair[1]}" was damaged and has been repaired; the original is kept as "${repair[2]}".`);
  }
}

Module.printErr = (line) => {
  logLine(line);
  console.warn(line);
  noteRepair(line);
};
Module.print = (line) => {
  logLine(line);
  console.log(line);
};
// The game stops with a reason on its last line (a page's process "ends" here).
Module.quit = (status, toThrow) => {
  if (status !== 0) {
    const last = Module.varnokLog.filter((l) => l.startsWith("varnok: ")).pop() || "varnok: stopped";
    Module.varnokShowMessage(`${last.slice(8)}. Reload the page to play again.`, true);
  }
  throw toThrow;
};

// The saves in IndexedDB: one database named after the folder, one store of files
// keyed by their paths ({timestamp, mode, contents}), as emscripten's IDBFS, which
// kept them before, laid it out.
const databaseVersion = 21;
const fileStore = "FILE_DATA";
const startWait = 4000;   // ms the game waits for the database before it starts without
const storeWait = 10000;  // ms a store may take before it counts as failed
let database = null;  // once it answered and may be written; until then the saves are in memory alone
const stored = new Map();  // file name -> {node, timestamp} of what the database holds
let storing = false, storeAgain = false, storeFailed = false, persistenceAsked = false;

// The writer's temporary files ("varnok.dat.tmp-<pid>-<n>", and an older version's
// "varnok.dat.tmp"): never stored; one left in the database is removed at start.
const isTemporary = (name) => /^varnok\.[a-z.]+\.tmp(-\d+-\d+)?$/.test(name);

function printProblem(text) {
  Module.printErr(`varnok: ${text}`);
}

// Says, once, that progress is not being kept, in the words that fit why: a
// database refused at start (storage turned off; a private window's, which some
// browsers refuse as if full), a full quota, or a write that failed.
function storageProblem(error, atStart) {
  printProblem(`progress cannot be stored in this browser: ${error}`);
  if (atStart) {
    showNotice("storage", "This browser lets the page store nothing (storage turned off, or a private " +
                          "window): you can play, but your progress will not be kept.");
  } else if (error && error.name === "QuotaExceededError") {
    showNotice("storage", "Progress is not being kept: this site's storage in the browser is full. " +
                          "Saving resumes by itself once there is room.");
  } else {
    showNotice("storage", `Progress is not being kept: the browser's storage failed (${error && error.name}). ` +
                          "It is tried again at every save.");
  }
}

function openDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(savesFolder, databaseVersion);
    request.onupgradeneeded = (e) => {
      const db = e.target.result;
      const files = db.objectStoreNames.contains(fileStore) ? e.target.transaction.objectStore(fileStore)
                                                            : db.createObjectStore(fileStore);
      if (!files.indexNames.contains("timestamp")) files.createIndex("timestamp", "timestamp", {unique: false});
    };
    request.onsuccess = (e) => resolve(e.target.result);
    request.onerror = (e) => {
      e.preventDefault();
      reject(e.target.error);
    };
  });
}

// Every stored file of the folder: {name: value}, the temporaries apart.
function readStored(db) {
  return new Promise((resolve, reject) => {
    const transaction = db.transaction(fileStore, "readonly");
    const files = transaction.objectStore(fileStore);
    const keys = files.getAllKeys(), values = files.getAll();
    transaction.oncomplete = () => {
      const saves = new Map(), strays = [];
      keys.result.forEach((key, k) => {
        const name = String(key).slice(savesFolder.length + 1);
        if (!String(key).startsWith(`${savesFolder}/`) || name.includes("/")) return;
        if (isTemporary(name)) strays.push(key);
        else saves.set(name, values.result[k]);
      });
      resolve({saves, strays});
    };
    transaction.onabort = () => reject(transaction.error);
  });
}

// A stored value as bytes: a damaged one of another type is taken as its text, for
// the game to find damaged and keep aside.
function storedBytes(contents) {
  if (contents instanceof ArrayBuffer) return new Uint8Array(contents);
  if (ArrayBuffer.isView(contents)) return new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength);
  return new TextEncoder().encode(String(contents));
}

function takeStored(db, found) {
  found.saves.forEach((value, name) => {
    const path = `${savesFolder}/${name}`;
    const entry = value && typeof value === "object" && "contents" in value ? value : {contents: value};
    FS.writeFile(path, storedBytes(entry.contents));
    if (typeof entry.mode === "number") FS.chmod(path, entry.mode);
    const time = new Date(entry.timestamp).getTime();
    if (Number.isFinite(time)) FS.utime(path, time, time);
    const node = FS.lookupPath(path).node;
    stored.set(name, {node, timestamp: node.timestamp});
  });
  database = db;
  if (found.strays.length) {
    const transaction = db.transaction(fileStore, "readwrite");
    for (const key of found.strays) transaction.objectStore(fileStore).delete(key);
    transaction.oncomplete = () => printProblem(`removed ${found.strays.join(", ")}, left by an earlier save`);
    transaction.onabort = () => printProblem(`cannot remove ${found.strays.join(", ")}: ${transaction.error}`);
  }
}

// The folder's files that differ from what the database holds, and the names it
// holds that the folder no longer has.
function changedFiles() {
  const now = new Map(), put = [], gone = [];
  for (const name of FS.readdir(savesFolder)) {
    const path = `${savesFolder}/${name}`, node = FS.lookupPath(path).node;
    if (!FS.isFile(node.mode) || isTemporary(name)) continue;
    now.set(name, {node, timestamp: node.timestamp});
    const was = stored.get(name);
    if (!was || was.node !== node || was.timestamp !== node.timestamp)
      put.push({path, entry: {timestamp: new Date(node.timestamp), mode: node.mode, contents: FS.readFile(path)}});
  }
  stored.forEach((was, name) => {
    if (!now.has(name)) gone.push(`${savesFolder}/${name}`);
  });
  return {now, put, gone};
}

// The browser is asked to keep the site's storage at the first save; where it will
// not promise it (or the profile lasts only as long as the browser), the player is
// told once, quietly.
function askForPersistence() {
  if (persistenceAsked || !navigator.storage || !navigator.storage.persist) return;
  persistenceAsked = true;
  navigator.storage.persist().then((kept) => {
    if (kept) return;
    printProblem("the browser did not promise to keep this site's storage");
    showQuietLine("Progress may not be kept once the browser is closed.");
  }, () => {});
}

// Writes the folder's changed files to IndexedDB in one transaction, never a
// temporary one; a request while one runs is served after it. A refused or stuck
// write is said once and tried again at the next save; the game plays on meanwhile
// with its saves in memory.
function storeSaves() {
  if (!database) return;
  if (storing) {
    storeAgain = true;
    return;
  }
  const changes = changedFiles();
  if (!changes.put.length && !changes.gone.length) return;
  askForPersistence();
  storing = true;
  let transaction = null, timer = 0, over = false;
  const finished = (error) => {
    if (over) return;  // a transaction given up on that answers after all
    over = true;
    clearTimeout(timer);
    storing = false;
    if (error) {
      storeFailed = true;
      storageProblem(error, false);
    } else {
      stored.clear();
      changes.now.forEach((file, name) => stored.set(name, file));
      if (storeFailed) printProblem("progress is stored again");
      storeFailed = false;
      hideNotice("storage");
    }
    if (storeAgain) {
      storeAgain = false;
      storeSaves();
    }
  };
  try {
    transaction = database.transaction(fileStore, "readwrite");
    const files = transaction.objectStore(fileStore);
    for (const file of changes.put) files.put(file.entry, file.path);
    for (const path of changes.gone) files.delete(path);
  } catch (error) {
    return finished(error);
  }
  // A refused commit (a full quota) aborts the transaction without any other event.
  transaction.oncomplete = () => finished(null);
  transaction.onabort = () => finished(transaction.error || new DOMException("the write was abandoned", "AbortError"));
  timer = setTimeout(() => {
    try {
      transaction.abort();
    } catch (error) {
      // Already over.
    }
    finished(new DOMException(`IndexedDB did not store the saves within ${storeWait / 1000} s`, "TimeoutError"));
  }, storeWait);
}

// Each save ends with a rename into the folder: stored once the game's step is over.
let storeQueued = false;
function storeSoon() {
  if (storeQueued) return;
  storeQueued = true;
  setTimeout(() => {
    storeQueued = false;
    storeSaves();
  }, 0);
}

// One tab at a time: a second one would write over the first one's progress. A
// second tab says so and waits for the first to close, then starts by itself.
function takeTabLock() {
  if (!navigator.locks) return Promise.resolve();
  return new Promise((resolve) => {
    // Held for as long as the page is open.
    const hold = () => {
      resolve();
      return new Promise(() => {});
    };
    navigator.locks.request("varnok-saves", {ifAvailable: true}, (lock) => {
      if (lock) return hold();
      showWaiting("Varnok is open in another tab or window of this browser: play on there. This page starts by " +
                  "itself as soon as that one is closed.");
      navigator.locks.request("varnok-saves", hold);
      return undefined;
    });
  });
}

// Asked for as the script starts, so that the saves can be read as soon as there is
// a file system to read them into.
const tabLock = takeTabLock();

// The saves as stored, read into the folder before the game starts. A database
// that refuses gives a game whose saves live in memory alone; one that does not
// answer within a few seconds too, and when it answers later it takes the saves,
// unless it holds some of its own, which are never written over.
function loadSaves() {
  return new Promise((started) => {
    let late = false;
    const timer = setTimeout(() => {
      late = true;
      printProblem(`the browser's storage did not answer within ${startWait / 1000} s; progress is kept in ` +
                   "memory until it does");
      showNotice("storage", "The browser's storage is not answering: you can play, and your progress is kept " +
                            "as soon as it answers.");
      started();
    }, startWait);
    openDatabase().then((db) => readStored(db).then((found) => {
      if (!late) {
        clearTimeout(timer);
        takeStored(db, found);
        return started();
      }
      if (found.saves.size) {
        printProblem("the browser's storage answered late, with progress of its own: it is left as it is");
        dismissed.delete("storage");
        return showNotice("storage", "The browser's storage answered late: reload the page to play on with " +
                                     "your kept progress (what is played now is not kept).");
      }
      printProblem("the browser's storage answered; progress is stored from now on");
      takeStored(db, found);
      storeSaves();
    })).catch((error) => {
      if (late) return printProblem(`the browser's storage answered late, with an error: ${error}`);
      clearTimeout(timer);
      storageProblem(error, true);
      started();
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

Module.preRun = (Module.preRun || []).concat(() => {
  performance.mark("varnok-prerun");
  FS.mkdir(savesFolder);
  FS.mount(MEMFS, {}, savesFolder);
  FS.chdir(savesFolder);
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (PATH_FS.resolve(to).startsWith(`${savesFolder}/`)) storeSoon();
  };
  addRunDependency("varnok-saves");
  tabLock.then(() => {
    showWaiting(null);
    performance.mark("varnok-lock");
    return loadSaves();
  }).then(() => {
    performance.mark("varnok-saves");
    removeRunDependency("varnok-saves");
  });
  // A page may be closed without warning once hidden; what the game has not stored
  // yet (a file it wrote without a rename) is stored then.
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") storeSaves();
  });
  addEventListener("pagehide", storeSaves);
  // Browsers start sound suspended until the player does something on the page (a
  // touch counts once the finger lifts).
  const resumeSound = () => {
    if (typeof AL === "undefined") return;
    for (const id in AL.contexts) {
      const context = AL.contexts[id];
      if (context && context.audioCtx && context.audioCtx.state === "suspended") context.audioCtx.resume();
    }
  };
  for (const type of ["pointerdown", "pointerup", "touchend", "keydown"]) addEventListener(type, resumeSound, true);
});

// Every picture decoded, by its path: {width, height, rgba}, rows top first, not
// premultiplied.
Module.varnokPictures = new Map();

// The game's own kind of PNG (8-bit RGB or RGBA, not interlaced), inflated by the
// browser and unfiltered here: the file's exact bytes, much sooner than through an
// image element or a canvas. Null for any other kind.
async function decodePlainPng(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let width = 0, height = 0, channels = 0;
  const compressed = [];
  for (let at = 8; at + 12 <= bytes.length;) {
    const length = view.getUint32(at), type = String.fromCharCode(...bytes.subarray(at + 4, at + 8));
    if (type === "IHDR") {
      width = view.getUint32(at + 8);
      height = view.getUint32(at + 12);
      const depth = bytes[at + 16], colour = bytes[at + 17], interlaced = bytes[at + 20];
      if (depth !== 8 || interlaced !== 0 || (colour !== 2 && colour !== 6)) return null;
      channels = colour === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      compressed.push(bytes.subarray(at + 8, at + 8 + length));
    }
    at += 12 + length;
  }
  if (!channels) return null;
  const inflated = new DecompressionStream("deflate");
  const raw = new Uint8Array(await new Response(new Blob(compressed).stream().pipeThrough(inflated)).arrayBuffer());
  const stride = width * channels, rgba = new Uint8Array(width * height * 4);
  if (raw.length < height * (stride + 1)) throw new Error("the picture's data is cut short");
  let previous = new Uint8Array(stride), row = new Uint8Array(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const n = channels;
    if (filter === 0) {
      row.set(line);
    } else if (filter === 1) {
      for (let x = 0; x < stride; ++x) row[x] = (line[x] + (x >= n ? row[x - n] : 0)) & 255;
    } else if (filter === 2) {
      for (let x = 0; x < stride; ++x) row[x] = (line[x] + previous[x]) & 255;
    } else if (filter === 3) {
      for (let x = 0; x < stride; ++x) row[x] = (line[x] + (((x >= n ? row[x - n] : 0) + previous[x]) >> 1)) & 255;
    } else {
      for (let x = 0; x < stride; ++x) {
        const a = x >= n ? row[x - n] : 0, b = previous[x], c = x >= n ? previous[x - n] : 0;
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        row[x] = (line[x] + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c)) & 255;
      }
    }
    for (let x = 0, to = y * width * 4; x < width; ++x, to += 4) {
      rgba[to] = row[x * channels];
      rgba[to + 1] = row[x * channels + 1];
      rgba[to + 2] = row[x * channels + 2];
      rgba[to + 3] = channels === 4 ? row[x * channels + 3] : 255;
    }
    const done = previous;
    previous = row;
    row = done;
  }
  return {width, height, rgba};
}

// Other PNGs through a canvas, whose premultiplied pixels may differ by a unit where
// a picture is partly transparent.
async function decodeThroughCanvas(bytes) {
  const bitmap = await createImageBitmap(new Blob([bytes], {type: "image/png"}),
                                         {premultiplyAlpha: "none", colorSpaceConversion: "none"});
  const canvas = document.createElement("canvas");
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext("2d", {willReadFrequently: true});
  context.drawImage(bitmap, 0, 0);
  const data = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
  return {width: bitmap.width, height: bitmap.height, rgba: new Uint8Array(data.buffer)};
}

// The game's own kind of PNG is decoded by a worker, so that the page's thread is
// free meanwhile to open the saves; the others, and every one where there are no
// workers, here. One worker: a second one, on two cores shared with the browser's
// own processes, made the title later, not sooner.
let decoder;  // undefined until first asked; null where no worker can be made
const decoding = new Map();  // request -> [resolve, reject]
let requests = 0;

function startDecoder() {
  const source = `${decodePlainPng}
onmessage = (e) => decodePlainPng(e.data.bytes).then(
  (picture) => postMessage({id: e.data.id, picture}, picture ? [picture.rgba.buffer] : []),
  (error) => postMessage({id: e.data.id, error: String(error)}));`;
  try {
    decoder = new Worker(URL.createObjectURL(new Blob([source], {type: "text/javascript"})));
  } catch (error) {
    decoder = null;
    return;
  }
  decoder.onmessage = (e) => {
    const answer = decoding.get(e.data.id);
    decoding.delete(e.data.id);
    if (e.data.error) answer[1](new Error(e.data.error));
    else answer[0](e.data.picture);
  };
}

function decodeAside(bytes) {
  if (decoder === undefined) startDecoder();
  if (!decoder) return decodePlainPng(bytes);
  return new Promise((resolve, reject) => {
    const id = ++requests;
    decoding.set(id, [resolve, reject]);
    decoder.postMessage({id, bytes: bytes.slice()});
  });
}

function keepPicture(bytes, file) {
  return decodeAside(bytes)
    .then((plain) => plain || decodeThroughCanvas(bytes))
    .then((picture) => Module.varnokPictures.set(file, picture));
}

// The pictures that come with the page are decoded as they are unpacked, while the
// game starts: it waits for each one it loads (Module.varnokDecoding holds those not
// ready yet). The sounds are OpenAL's to read from their files: emscripten's own
// plugin would first have an audio element load each one.
Module.varnokDecoding = new Map();
Module.preloadPlugins = (Module.preloadPlugins || []).concat({
  canHandle: (name) => name.endsWith(".wav"),
  handle: (bytes, name, onload) => onload(bytes),
}, {
  canHandle: (name) => name.endsWith(".png"),
  handle: (bytes, name, onload) => {
    // A picture that cannot be decoded is reported by the game as it loads it.
    Module.varnokDecoding.set(name, keepPicture(bytes, name).then(() => performance.mark("varnok-decoded"), (error) => {
      console.warn(`varnok: cannot decode ${name}: ${error}`);
    }).then(() => Module.varnokDecoding.delete(name)));
    onload(bytes);
  },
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
    decoded.push(keepPicture(bytes, file));
  }
  await Promise.all(decoded);
};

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
  ok.hidden = false;
  ok.onclick = () => {
    box.hidden = true;
    Module.canvas.focus();
    resolve();
  };
  if (modal) ok.focus();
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
Module.printErr = (line) => {
  logLine(line);
  console.warn(line);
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
  performance.mark("varnok-prerun");
  // emscripten's fsync answers a failed write to IndexedDB with success: the page
  // says it instead, once.
  const sync = IDBFS.syncfs;
  IDBFS.syncfs = (mount, populate, callback) => sync(mount, populate, (error) => {
    if (error) storageLost(error);
    callback(error);
  });
  FS.mkdir(savesFolder);
  addRunDependency("varnok-saves");
  tabLock.then(() => {
    showWaiting(null);
    performance.mark("varnok-lock");
    mountSaves(() => {
      performance.mark("varnok-saves");
      removeRunDependency("varnok-saves");
    });
  });
  // A page may be closed without warning once hidden; what the game has not synced
  // yet (the window's settings) is stored then.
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

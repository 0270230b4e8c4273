// Drives the browser build in Debian's chromium, headless, and reads back what it
// showed (screenshots against the game's own pictures) and what it stored (the
// files in IndexedDB).
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const puppeteer = require("puppeteer-core");
const {serve} = require("../../tools/serve-web");

const root = path.resolve(__dirname, "../..");
const site = process.env.VARNOK_SITE || path.join(root, "build-web/site");
// The plain pictures the site was built from.
const pictures = process.env.VARNOK_PICTURES || path.join(root, "build-web/stage/plain");
const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

// The logical screen and where the tests press on it (game/layout.h).
const screen = {width: 320, height: 480};
const at = {
  titlePlay: {x: 161, y: 287},
  level1Icon: {x: 55, y: 158},  // the middle of level 1's picture, 50 x 36 at (30, 140)
  // Cell (row r, column c) of level 1's 3 x 3 board of 64-pixel tiles round (160, 224).
  level1Cell: (r, c) => ({x: 64 + 64 * c + 32, y: 128 + 64 * r + 32}),
};

// A decoded PNG: 8-bit RGB or RGBA, not interlaced, as chromium and rsvg write them.
function decodePng(bytes) {
  let width = 0, height = 0, channels = 4;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error("unexpected PNG kind");
      channels = body[9] === 6 ? 4 : 3;
    } else if (type === "IDAT") {
      idat.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, rgba = Buffer.alloc(width * height * 4);
  let previous = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], row = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predicted = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      row[x] = (row[x] + predicted) & 255;
    }
    for (let x = 0; x < width; ++x)
      for (let k = 0; k < 4; ++k)
        rgba[(y * width + x) * 4 + k] = k < channels ? row[x * channels + k] : 255;
    previous = row;
  }
  return {width, height, rgba};
}

const pictureCache = new Map();
function picture(name) {
  if (!pictureCache.has(name)) pictureCache.set(name, decodePng(fs.readFileSync(path.join(pictures, name))));
  return pictureCache.get(name);
}

// Where the logical screen lies in a canvas of w x h pixels: the largest scale that
// fits, centred (as runtime/display's fitLogicalScreen).
function letterbox(w, h) {
  let width, height;
  if (w * screen.height <= h * screen.width) {
    width = w;
    height = Math.floor((w * screen.height * 2 + screen.width) / (2 * screen.width));
  } else {
    height = h;
    width = Math.floor((h * screen.width * 2 + screen.height) / (2 * screen.height));
  }
  return {x: Math.floor((w - width) / 2), y: Math.floor((h - height) / 2), width, height};
}

class Game {
  constructor(page) {
    this.page = page;
  }

  viewport() {
    const v = this.page.viewport();
    return {width: v.width, height: v.height, ratio: v.deviceScaleFactor || 1};
  }

  // A logical point in the page's CSS pixels.
  toPage(point) {
    const v = this.viewport();
    const box = letterbox(Math.round(v.width * v.ratio), Math.round(v.height * v.ratio));
    return {
      x: (box.x + (point.x + 0.5) * box.width / screen.width) / v.ratio,
      y: (box.y + (point.y + 0.5) * box.height / screen.height) / v.ratio,
    };
  }

  // The game's own screen: the page's notices over it are left out (message()
  // reads them).
  async shot() {
    const show = (visibility) => this.page.evaluate((visibility) => {
      for (const id of ["notices", "quiet"]) {
        const element = document.getElementById(id);
        if (element) element.style.visibility = visibility;
      }
    }, visibility);
    await show("hidden");
    try {
      return decodePng(Buffer.from(await this.page.screenshot({type: "png"})));
    } finally {
      await show("");
    }
  }

  // The share of the picture's opaque pixels, placed at (x, y) on the logical screen,
  // that the screen shows within a small tolerance, `skip` rectangles left out.
  async matchShare(name, x = 0, y = 0, skip = [], shot = null) {
    shot = shot || await this.shot();
    const p = picture(name), box = letterbox(shot.width, shot.height);
    const scale = box.width / screen.width;
    let seen = 0, same = 0;
    for (let py = 0; py < p.height; ++py) {
      for (let px = 0; px < p.width; ++px) {
        const lx = x + px, ly = y + py, i = (py * p.width + px) * 4;
        if (p.rgba[i + 3] !== 255 || skip.some((r) => lx >= r[0] && lx < r[2] && ly >= r[1] && ly < r[3])) continue;
        const sx = Math.floor(box.x + (lx + 0.5) * scale), sy = Math.floor(box.y + (ly + 0.5) * scale);
        const j = (sy * shot.width + sx) * 4;
        ++seen;
        if ([0, 1, 2].every((k) => Math.abs(shot.rgba[j + k] - p.rgba[i + k]) <= 40)) ++same;
      }
    }
    return seen ? same / seen : 0;
  }

  // Waits until `test` holds of the screen; fails naming `what`, with a screenshot.
  async waitFor(what, test, seconds = 20) {
    const until = Date.now() + seconds * 1000;
    for (;;) {
      const shot = await this.shot();
      if (await test(shot)) return;
      if (Date.now() > until) {
        const file = path.join(os.tmpdir(), `varnok-web-${what}.png`);
        fs.writeFileSync(file, await this.page.screenshot({type: "png"}));
        throw new Error(`${what} not shown within ${seconds} s (screenshot: ${file}); ` +
                        `the game printed: ${JSON.stringify(await this.log())}`);
      }
      await sleep(100);
    }
  }

  // The screens, told as the desktop's end-to-end tests tell them.
  title(seconds = 20) {
    return this.waitFor("title", async (s) => await this.matchShare("gfx/mainmenu.png", 0, 0, [], s) > 0.9, seconds);
  }
  levelSelect() {
    return this.waitFor("level-select", async (s) => await this.matchShare("gfx/levelSelect.png", 0, 0,
      [[128, 449, 159, 468], [113, 36, 206, 99], [111, 317, 208, 408]], s) > 0.9).then(() => sleep(300));
  }
  level() {
    // Once the intro is over the tiles stand on the board, which then reads input.
    return this.waitFor("level", async (s) =>
      await this.matchShare("gfx/gameboard.png", 0, 0, [[240, 0, 320, 31], [128, 419, 197, 480], [64, 128, 256, 320]],
                            s) > 0.9 &&
      await this.matchShare("gfx/tiles/f_On.png", 64 + 64, 128, [], s) > 0.9).then(() => sleep(300));
  }
  // The level's start is stored in the icon of level 1 on the level select.
  level1Icon(name) {
    return this.waitFor(`level-1-${path.basename(name, ".png")}`,
      async (s) => await this.matchShare(name, 30, 140, [], s) > 0.9);
  }

  async click(point) {
    const p = this.toPage(point);
    await this.page.mouse.click(p.x, p.y, {delay: 60});
  }

  // A press at `from`, eight steps to `to`, a release, each with the pauses a hand makes.
  async drag(from, to, press, moveTo, release) {
    const a = this.toPage(from), b = this.toPage(to);
    await press(a.x, a.y);
    await sleep(80);
    for (let k = 1; k <= 8; ++k) {
      await moveTo(a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8);
      await sleep(30);
    }
    await sleep(80);
    await release();
  }

  async mouseDrag(from, to) {
    const mouse = this.page.mouse;
    await this.drag(from, to, async (x, y) => { await mouse.move(x, y); await mouse.down(); },
                    (x, y) => mouse.move(x, y), () => mouse.up());
  }

  async touchDrag(from, to) {
    const touch = this.page.touchscreen;
    await this.drag(from, to, (x, y) => touch.touchStart(x, y), (x, y) => touch.touchMove(x, y),
                    () => touch.touchEnd());
  }

  async keys(...names) {
    for (const name of names) {
      const parts = name.split("+");
      for (const p of parts.slice(0, -1)) await this.page.keyboard.down(p);
      await this.page.keyboard.press(parts[parts.length - 1], {delay: 40});
      for (const p of parts.slice(0, -1).reverse()) await this.page.keyboard.up(p);
      await sleep(120);
    }
  }

  log() {
    return this.page.evaluate(() => (window.Module && Module.varnokLog) || []);
  }

  // The page's message: the box over the page, else the notices along its top, one
  // a line; "" for none.
  message() {
    return this.page.evaluate(() => {
      const box = document.getElementById("message");
      if (!box.hidden) return box.querySelector(".text").textContent;
      return Array.from(document.querySelectorAll(".notice .text"), (text) => text.textContent).join("\n");
    });
  }

  // The bytes of the game's file `name` as IndexedDB holds them; null for none.
  async stored(name) {
    const files = await this.storedFiles();
    return name in files ? files[name] : null;
  }

  // Every file IndexedDB holds for the game, by name: its bytes.
  storedFiles() {
    return this.page.evaluate(() => new Promise((resolve, reject) => {
      if (!window.indexedDB) return resolve({});
      const open = indexedDB.open("/varnok");
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) return resolve({});
        const files = db.transaction("FILE_DATA").objectStore("FILE_DATA");
        const keys = files.getAllKeys(), values = files.getAll();
        values.onerror = () => reject(values.error);
        values.onsuccess = () => {
          const found = {};
          keys.result.forEach((key, k) => {
            const value = values.result[k];
            found[key.replace("/varnok/", "")] = Array.from(value.contents || new TextEncoder().encode(value));
          });
          db.close();
          resolve(found);
        };
      };
    }));
  }

  // Stores the file `name` in IndexedDB as the page lays it out, with `contents`
  // as its bytes (an array), or `contents` itself as the stored value (a string,
  // which no page stores).
  storeFile(name, contents) {
    return this.page.evaluate((name, contents) => new Promise((resolve, reject) => {
      const open = indexedDB.open("/varnok", 21);
      open.onupgradeneeded = () => open.result.createObjectStore("FILE_DATA")
        .createIndex("timestamp", "timestamp", {unique: false});
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const db = open.result, transaction = db.transaction("FILE_DATA", "readwrite");
        const value = Array.isArray(contents) ? {timestamp: new Date(), mode: 0o100644, contents: Uint8Array.from(contents)}
                                              : contents;
        transaction.objectStore("FILE_DATA").put(value, `/varnok/${name}`);
        transaction.oncomplete = () => {
          db.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
    }), name, contents);
  }

  // Whether IndexedDB holds level 1 as cleared: in the save file, after the header's
  // two words, level 1's slot starts with a reserved word and then "cleared".
  async level1Stored() {
    const bytes = await this.stored("varnok.dat");
    return bytes !== null && Buffer.from(bytes).readInt32LE(12) === 1;
  }
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

async function waitUntil(what, test, seconds = 10) {
  const until = Date.now() + seconds * 1000;
  while (!(await test())) {
    if (Date.now() > until) throw new Error(`${what}: not within ${seconds} s`);
    await sleep(100);
  }
}

// A headless chromium on `profile`, a folder that keeps what the pages stored.
function launch(profile) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    args: ["--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio",
           "--autoplay-policy=user-gesture-required"],
  });
}

// A page of the site that is not the game (its icon), to read and write what the
// site holds in IndexedDB without starting a game.
async function sitePage(browser, url) {
  const page = await browser.newPage();
  await page.goto(new URL("icon.png", url).href);
  return new Game(page);
}

// The site served on 127.0.0.1 for the tests' run.
async function serveSite() {
  if (!fs.existsSync(path.join(site, "varnok.wasm")))
    throw new Error(`no site in ${site}: tools/build-web makes it`);
  const server = await serve(site);
  return {server, url: `http://127.0.0.1:${server.address().port}/`};
}

// A page of the game at `viewport`; `before` runs in it before the page's own scripts.
async function openGame(browser, url, viewport = {width: 320, height: 480}, before = null) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(url);
  const game = new Game(page);
  game.errors = errors;
  return game;
}

module.exports = {Game, at, launch, openGame, sitePage, serveSite, sleep, waitUntil, decodePng, letterbox, site};

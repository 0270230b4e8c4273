// The browser build in a real (headless) chromium: what it shows, what a player's
// mouse, finger and keys do, and what it keeps in IndexedDB across reloads, browser
// restarts, second tabs and browsers that store nothing. Run by ./check --web.
"use strict";
const {test, before, after} = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {Game, at, launch, letterbox, openGame, sitePage, serveSite, sleep, waitUntil} = require("./browser.js");

let site;
const profiles = [];
function newProfile() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "varnok-web-profile-"));
  profiles.push(folder);
  return folder;
}

before(async () => {
  site = await serveSite();
});
after(() => {
  site.server.close();
  for (const folder of profiles) fs.rmSync(folder, {recursive: true, force: true});
});

// A browser of its own profile for `body`, closed however the body ends.
async function withBrowser(body) {
  const browser = await launch(newProfile());
  try {
    await body(browser);
  } finally {
    await browser.close();
  }
}

// Level 1 ("_FM", "MO_", "_R_") is solved by sliding column 2 down by one.
const column2Top = at.level1Cell(0, 2), column2Lower = {x: column2Top.x, y: column2Top.y + 70};

async function intoLevel1ByMouse(game) {
  await game.title();
  await game.click(at.titlePlay);
  await game.levelSelect();
  await game.click(at.level1Icon);
  await game.level();
}

// From the title by keys alone: Enter on Play, Enter on level 1.
async function intoLevel1ByKeys(game) {
  await game.title();
  await game.keys("Enter");
  await game.levelSelect();
  await game.keys("Enter");
  await game.level();
}

// Solved by keys alone from the title: the tile cursor to column 2 and Shift+Down
// slides it. `solved` tells when the solve is saved.
async function solveLevel1ByKeys(game, solved = () => game.level1Stored()) {
  await intoLevel1ByKeys(game);
  await game.keys("ArrowRight", "ArrowRight", "ArrowRight", "Shift+ArrowDown");
  await waitUntil("level 1 saved as solved", solved);
}

// Whether the page's memory holds level 1 as solved, stored or not.
function level1InMemory(game) {
  return game.page.evaluate(() => {
    const file = FS.analyzePath("/varnok/varnok.dat");
    return file.exists && FS.readFile("/varnok/varnok.dat")[12] === 1;
  });
}

test("a mouse drag solves level 1 on a desktop-sized page, and the solve reaches IndexedDB", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url, {width: 1024, height: 768});
    // The page's sound is made at the player's first press, where the browser lets it run.
    const sound = () => game.page.evaluate(() => (AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"));
    await game.title();
    assert.equal(await sound(), "none");
    await intoLevel1ByMouse(game);
    assert.notEqual(await sound(), "none", "made at the first press (and resting or not by now)");
    assert.equal(await game.level1Stored(), false, "nothing is stored before the level is solved");
    // Silence costs nothing: once the sounds have played out the device rests, its
    // feeding timer stopped, and the next sound wakes it.
    await waitUntil("the sound device resting", async () => (await sound()) === "suspended");
    assert.equal(await game.page.evaluate(() => AL.currentCtx.interval), null);
    await game.mouseDrag(column2Top, column2Lower);
    await waitUntil("the sound device woken by the slide", async () => (await sound()) === "running");
    await waitUntil("level 1 stored as solved", () => game.level1Stored());
    assert.deepEqual(game.errors, []);
  });
});

test("a touch drag solves level 1 on a phone-sized page of a dense screen", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url,
                                {width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    await game.title();
    // Taps, as a finger gives them: down a moment, then up.
    const tap = async (point) => {
      const p = game.toPage(point);
      await game.page.touchscreen.touchStart(p.x, p.y);
      await sleep(80);
      await game.page.touchscreen.touchEnd();
    };
    // The canvas has the screen's own pixels (780 x 1688, the screen 2.44 times its
    // size), so the finest pictures are fetched; the middle set is not needed.
    const sets = () => game.page.evaluate(() => ["2x", "3x"].map((set) =>
      FS.analyzePath(`/assets/gfx/${set}/mainmenu.png`).exists));
    // Tapped at once: the finer set may arrive between a finger's down and up.
    await tap(at.titlePlay);
    await game.levelSelect();
    await tap(at.level1Icon);
    await game.level();
    await game.touchDrag(column2Top, column2Lower);
    await waitUntil("level 1 stored as solved", () => game.level1Stored());
    await waitUntil("the 3x pictures fetched", async () => (await sets())[1]);
    assert.deepEqual(await sets(), [false, true]);
  });
});

test("keys alone solve level 1, and Escape on the title leaves the game running", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url);
    await game.title();
    await game.keys("Escape");
    await sleep(300);
    await game.title();
    assert.equal(await game.message(), "", "the game did not end");
    await solveLevel1ByKeys(game);
  });
});

test("Ctrl+Y and Ctrl+Shift+Z redo what undo took back, as on the desktop", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url);
    await game.title();
    await game.keys("Enter");
    await game.levelSelect();
    await game.keys("Enter");
    await game.level();
    // Row 0 ("_FM") slid right by the tile cursor: "M_F".
    const slid = async () => (await game.log()).filter((l) => l === "M_FMO__R_").length;
    await game.keys("ArrowDown", "Shift+ArrowRight");
    await waitUntil("the slide", async () => (await slid()) === 1);
    await game.keys("u", "Control+y");
    await waitUntil("the redo by Ctrl+Y", async () => (await slid()) === 2);
    await game.keys("u", "Control+Shift+z");
    await waitUntil("the redo by Ctrl+Shift+Z", async () => (await slid()) === 3);
  });
});

test("progress is kept across a reload and a browser restart", async () => {
  const profile = newProfile();
  let browser = await launch(profile);
  try {
    let game = await openGame(browser, site.url);
    await solveLevel1ByKeys(game);
    await game.page.reload();
    await game.title();
    await game.click(at.titlePlay);
    await game.level1Icon("gfx/icoLevClear.png");
    await browser.close();

    browser = await launch(profile);
    game = await openGame(browser, site.url);
    await game.title();
    await game.click(at.titlePlay);
    await game.level1Icon("gfx/icoLevClear.png");
  } finally {
    await browser.close();
  }
});

test("a second tab says the game is open elsewhere and waits, then starts by itself once the first is closed",
     async () => {
  await withBrowser(async (browser) => {
    const first = await openGame(browser, site.url);
    await first.title();
    const second = await openGame(browser, site.url);
    await waitUntil("the second tab's message", async () => /open in another tab/.test(await second.message()));
    await sleep(1500);
    assert.match(await second.message(), /starts by itself/, "the message stays");
    assert.equal(await second.page.evaluate(() => Module.calledRun === true), false, "the game did not start there");
    await first.page.close();
    await second.title();
    assert.equal(await second.message(), "");
    await solveLevel1ByKeys(second);
  });
});

test("after the page is resized clicks still land on their buttons", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url, {width: 320, height: 480});
    await game.title();
    // Wider than tall: margins left and right; then phone-like, margins above and below.
    for (const viewport of [{width: 900, height: 500}, {width: 360, height: 780}]) {
      await game.page.setViewport(viewport);
      await game.title();
    }
    await game.click(at.titlePlay);
    await game.levelSelect();
  });
});

test("F11 and Alt+Enter switch the page's full screen both ways, each kept, and the game plays on", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url);
    await game.title();
    const kept = async () => {
      const bytes = await game.stored("varnok.ini");
      return bytes && /fullscreen=(\d)/.exec(Buffer.from(bytes).toString())[1];
    };
    for (const [key, full] of [["F11", true], ["F11", false], ["Alt+Enter", true], ["Alt+Enter", false]]) {
      await game.keys(key);
      await waitUntil(`full screen ${full ? "on" : "off"} by ${key}`, async () =>
        await game.page.evaluate(() => document.fullscreenElement !== null) === full && await kept() === (full ? "1" : "0"));
    }
    await solveLevel1ByKeys(game);
  });
});

test("what the page holds but has not stored reaches IndexedDB when the page is hidden", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url);
    await game.title();
    await game.page.evaluate(() => FS.writeFile("/varnok/unsynced", "kept"));
    assert.equal(await game.stored("unsynced"), null);
    await (await browser.newPage()).bringToFront();
    await waitUntil("the file stored", async () => Buffer.from((await game.stored("unsynced")) || []).toString() === "kept");
  });
});

// Stores IndexedDB does not take: each row refuses them, then lets them through.
const refusedStores = [
  {
    // The origin's quota cut to 4 096 bytes, under the save file's 31 208.
    name: "a full quota",
    notice: /storage in the browser is full/,
    refuse: (game) => game.cdp.send("Storage.overrideQuotaForOrigin", {origin: game.origin, quotaSize: 4096}),
    allow: (game) => game.cdp.send("Storage.overrideQuotaForOrigin", {origin: game.origin}),
  },
  {
    // Every write transaction left unanswered, as a stuck database would.
    name: "stores that never answer",
    notice: /storage failed \(TimeoutError\)/,
    before: () => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function(stores, mode) {
        if (mode !== "readwrite" || !window.holdWrites) return transaction.apply(this, arguments);
        return {objectStore: () => ({put() {}, delete() {}}), abort() {}};
      };
    },
    refuse: (game) => game.page.evaluate(() => { window.holdWrites = true; }),
    allow: (game) => game.page.evaluate(() => { window.holdWrites = false; }),
  },
];
for (const row of refusedStores) {
  test(`${row.name}: the game plays on, says so once in a small notice, and stores again once it can`, async () => {
    await withBrowser(async (browser) => {
      const game = await openGame(browser, site.url, {width: 320, height: 480}, row.before);
      game.cdp = await game.page.createCDPSession();
      game.origin = new URL(site.url).origin;
      await row.refuse(game);
      await intoLevel1ByKeys(game);
      const refused = async () => (await game.log()).filter((l) => l.startsWith("varnok: progress cannot be stored"))
        .length;
      // Each slide prints its grids, "curr:" first (after the level select's number).
      const grids = async () => (await game.log()).filter((l) => l.endsWith("curr:")).length;
      // Row 0 slid right, then back a second later: each slide drawn and printed, each
      // save refused.
      await game.keys("ArrowRight", "Shift+ArrowRight");
      await waitUntil("the notice", async () => row.notice.test(await game.message()), 20);
      const refusedBefore = await refused();
      await sleep(1200);
      await game.keys("Shift+ArrowLeft");
      await waitUntil("the second slide printed", async () => await grids() === 2);
      await waitUntil("its save refused too", async () => await refused() > refusedBefore, 20);
      assert.equal((await game.message()).split("\n").length, 1, "said once");
      const height = await game.page.$eval("#notices", (notices) => notices.getBoundingClientRect().height);
      assert.ok(height > 0 && height <= 480 / 8, `the notice is ${height} px tall`);
      assert.equal(await game.stored("varnok.dat"), null);
      // Let through: the next save is stored, and the notice goes by itself.
      await row.allow(game);
      await sleep(1200);
      await game.keys("Shift+ArrowRight");
      await waitUntil("the save stored", async () => await game.stored("varnok.dat") !== null, 20);
      await waitUntil("the notice gone", async () => await game.message() === "");
      assert.equal(await grids(), 3);
    });
  });
}

// IndexedDB's open, held unanswered until the test calls answerOpen().
function holdOpen() {
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function(...args) {
    const factory = this, held = {};
    window.answerOpen = () => {
      const request = open.apply(factory, args);
      for (const type of ["upgradeneeded", "success", "error", "blocked"])
        request.addEventListener(type, (e) => held[`on${type}`] && held[`on${type}`](e));
    };
    IDBFactory.prototype.open = open;
    return held;
  };
}

// A database that does not answer: the game starts without it, and what happens
// when it answers late depends on what it holds.
const lateAnswers = [
  {name: "answering empty, it takes the progress played meanwhile", kept: null},
  {name: "answering with progress of its own, that is left as it is", kept: [7, 7, 7]},
];
for (const row of lateAnswers) {
  test(`IndexedDB silent at start: the game starts within seconds and says so; ${row.name}`, async () => {
    await withBrowser(async (browser) => {
      const plain = await sitePage(browser, site.url);
      if (row.kept) await plain.storeFile("varnok.dat", row.kept);
      const game = await openGame(browser, site.url, {width: 320, height: 480}, holdOpen);
      await game.title(10);
      assert.match(await game.message(), /storage is not answering/);
      await solveLevel1ByKeys(game, () => level1InMemory(game));
      await game.page.evaluate(() => answerOpen());
      if (!row.kept) {
        await waitUntil("level 1 stored", () => plain.level1Stored());
        await waitUntil("the notice gone", async () => await game.message() === "");
      } else {
        await waitUntil("the notice to reload", async () => /reload the page/.test(await game.message()));
        await sleep(1500);
        assert.deepEqual(await plain.storedFiles(), {"varnok.dat": row.kept});
      }
    });
  });
}

test("no temporary file is stored: one an older version left goes at start, and a page left in the middle of " +
     "a save leaves none", async () => {
  await withBrowser(async (browser) => {
    const plain = await sitePage(browser, site.url);
    const temporaries = async () => Object.keys(await plain.storedFiles()).filter((name) => /\.tmp/.test(name));
    await plain.storeFile("varnok.dat.tmp-42-3", [1, 2, 3]);
    await plain.storeFile("varnok.dat.tmp", [4]);
    const game = await openGame(browser, site.url);
    await game.title();
    await waitUntil("the temporaries removed", async () => (await temporaries()).length === 0);
    for (let trial = 1; trial <= 3; ++trial) {
      await game.page.goto(site.url);
      await intoLevel1ByKeys(game);
      // The page is left the moment the folder shows a temporary file between the
      // game's steps, if it ever does, else a second after the slide's save; what
      // is stored then is read before the game starts again.
      await game.page.evaluate(() => {
        const watch = setInterval(() => {
          if (!FS.readdir("/varnok").some((name) => name.includes(".tmp"))) return;
          clearInterval(watch);
          location.replace("about:blank");
        }, 1);
      });
      // Column 0 slid down, which leaves the lit F in view for the next trial.
      await game.keys("ArrowDown", "Shift+ArrowDown");
      await sleep(1500);
      await game.page.goto("about:blank");
      assert.deepEqual(await temporaries(), [], `trial ${trial}`);
    }
    assert.notEqual(await plain.stored("varnok.dat"), null, "the slides were stored");
  });
});

// A damaged varnok.dat in IndexedDB: said on the page, and its bytes kept aside.
function noise(length) {
  const bytes = [];
  for (let k = 0, x = 12345; k < length; ++k) bytes.push((x = (x * 1103515245 + 12345) % 2147483648) >> 16 & 255);
  return bytes;
}
const damagedFiles = [
  {name: "random bytes", contents: noise(40000)},
  {name: "cut short", contents: new Array(1000).fill(0)},
  {name: "empty", contents: []},
  {name: "not bytes at all", contents: "not a save file"},
];
for (const row of damagedFiles) {
  test(`a damaged save file (${row.name}) is said on the page once and kept aside at the first save`, async () => {
    await withBrowser(async (browser) => {
      const plain = await sitePage(browser, site.url);
      await plain.storeFile("varnok.dat", row.contents);
      const game = await openGame(browser, site.url);
      await game.title();
      assert.equal(await game.message(),
                   "\"varnok.dat\" was damaged and has been repaired; the original is kept as \"varnok.dat.damaged\".");
      await game.page.click(".notice button");
      assert.equal(await game.message(), "");
      await solveLevel1ByKeys(game);
      const original = Array.isArray(row.contents) ? row.contents : Array.from(Buffer.from(row.contents));
      assert.deepEqual(await game.stored("varnok.dat.damaged"), original);
      await game.page.reload();
      await game.title();
      await sleep(500);
      assert.equal(await game.message(), "", "said once");
    });
  });
}

// The profiles a page may run in; this chromium promises neither to keep a site's
// storage.
const profilesAsked = [
  {name: "a profile of its own", context: (browser) => browser.defaultBrowserContext()},
  {name: "an incognito-like context, whose storage lasts as long as it", context: (browser) =>
    browser.createBrowserContext()},
];
for (const row of profilesAsked) {
  test(`the browser is asked to keep the site's storage at the first save, once; refused in ${row.name}, a ` +
       "quiet line says so", async () => {
    const countAsks = () => {
      const persist = StorageManager.prototype.persist;
      window.persistAsked = 0;
      StorageManager.prototype.persist = function() {
        ++window.persistAsked;
        return persist.call(this);
      };
    };
    await withBrowser(async (browser) => {
      const game = await openGame(await row.context(browser), site.url, {width: 320, height: 480}, countAsks);
      const asked = () => game.page.evaluate(() => window.persistAsked);
      const quietLine = () => game.page.$eval("#quiet", (line) => (line.hidden ? "" : line.textContent));
      await intoLevel1ByKeys(game);
      assert.equal(await asked(), 0, "not before the first save");
      await game.keys("ArrowRight", "Shift+ArrowRight");
      await waitUntil("the first save stored", async () => await game.stored("varnok.dat") !== null);
      await waitUntil("the quiet line", async () =>
        /may not be kept once the browser is closed/.test(await quietLine()));
      assert.equal(await game.message(), "", "quiet: no notice");
      const first = await game.stored("varnok.dat");
      await sleep(1200);
      await game.keys("Shift+ArrowLeft");
      await waitUntil("the second save stored", async () =>
        JSON.stringify(await game.stored("varnok.dat")) !== JSON.stringify(first));
      assert.equal(await asked(), 1);
    });
  });
}

test("the page's log keeps only the last lines", async () => {
  await withBrowser(async (browser) => {
    const game = await openGame(browser, site.url);
    await game.title();
    await game.page.evaluate(() => {
      for (let k = 0; k < 2000; ++k) Module.print(`line ${k}`);
    });
    const log = await game.log();
    assert.ok(log.length >= 300 && log.length <= 1000, `${log.length} lines kept`);
    assert.equal(log[log.length - 1], "line 1999");
    assert.equal(log[0], `line ${2000 - log.length}`);
  });
});

// Browsers that will not store anything: each says so in the page, leaves nothing
// stored, and the game plays on.
const storageRefusals = [
  {name: "no IndexedDB (storage turned off)", before: () => { delete window.indexedDB; window.indexedDB = undefined; }},
  {
    name: "IndexedDB refuses to open (a private window's quota)",
    before: () => {
      IDBFactory.prototype.open = function() { throw new DOMException("refused", "QuotaExceededError"); };
    },
  },
];
for (const refusal of storageRefusals) {
  test(`storage refused, ${refusal.name}: said once in the page, and the game plays on`, async () => {
    await withBrowser(async (browser) => {
      const game = await openGame(browser, site.url, {width: 320, height: 480}, refusal.before);
      await waitUntil("the page's notice", async () => /your progress will not be kept/.test(await game.message()));
      await game.page.click(".notice button");
      // Saved in the page's memory only.
      await solveLevel1ByKeys(game, () => level1InMemory(game));
      assert.equal(await game.message(), "", "said once, not at every save");
      // A page of the same site (its icon) without the refusal finds nothing stored.
      const plain = new Game(await browser.newPage());
      await plain.page.goto(new URL("icon.png", site.url).href);
      assert.equal(await plain.stored("varnok.dat"), null);
    });
  });
}

// The URL's query stands for the command line. One the game refuses is said in a
// line along the top of the page, and the title is shown: the game plays on.
const refused = (said) => ({printed: new RegExp(`^varnok: ${said}`), message: new RegExp(`^${said}`), plays: true});
const queries = [
  {query: "?puzzle=4x4-H-77", printed: /^puzzle 4x4-H-77$/, message: /^$/},
  {query: "?puzzle=nonsense", ...refused('puzzle ID "nonsense" is malformed')},
  {query: "?puzzle=9x9-Q-1", ...refused('puzzle ID "9x9-Q-1" is malformed')},
  {query: "?puzzle=3x3MMM5", ...refused('puzzle ID "3x3MMM5" is malformed')},
  {query: "?puzzle=X&daily", ...refused('puzzle ID "X" is malformed')},
  {query: "?daily&puzzle=3x3-E-1", ...refused("--puzzle and --daily exclude each other")},
  {query: "?daily=2026M12M13", ...refused('date "2026M12M13" is malformed')},
];
for (const row of queries) {
  test(`the query ${row.query} is the command line`, async () => {
    await withBrowser(async (browser) => {
      const game = await openGame(browser, new URL(row.query, site.url).href);
      await waitUntil("what the game printed", async () => (await game.log()).some((l) => row.printed.test(l)), 20);
      await sleep(500);
      assert.match(await game.message(), row.message);
      if (!row.plays) return;
      // The line lies over the top of a small page: closed, the title shows whole.
      await game.page.click("#notices .notice button");
      await game.title();
      await game.click(at.titlePlay);
      await game.levelSelect();
      assert.deepEqual(game.errors, []);
    });
  });
}

// The words screen: the runs of rows of the list panel that show a gold word, each
// with whether cream writing (its meaning) follows the gold on those rows.
async function wordLines(game) {
  const shot = await game.shot(), box = letterbox(shot.width, shot.height), scale = box.width / 320;
  const near = (j, c) => [0, 1, 2].every((k) => Math.abs(shot.rgba[j + k] - c[k]) <= 24);
  const gold = [0xff, 0xc8, 0x45], cream = [0xff, 0xf3, 0xd6];
  const lines = [];
  let inLine = false;
  for (let ly = 60; ly < 422; ++ly) {
    let seenGold = false, meaning = false;
    for (let lx = 14; lx < 306; ++lx) {
      const j = (Math.floor(box.y + (ly + 0.5) * scale) * shot.width + Math.floor(box.x + (lx + 0.5) * scale)) * 4;
      if (near(j, gold)) seenGold = true;
      else if (seenGold && near(j, cream)) meaning = true;
    }
    if (seenGold && !inLine) lines.push(false);
    if (seenGold) lines[lines.length - 1] ||= meaning;
    inLine = seenGold;
  }
  return lines;
}

function wordsScreen(game) {
  return game.waitFor("words", async (s) => await game.matchShare("gfx/words.png", 0, 0, [[8, 30, 312, 424]], s) > 0.9);
}

test("the words of a solve and their meanings: fetched when the words screen first opens, or said why not", async () => {
  for (const fails of [false, true]) {
    await withBrowser(async (browser) => {
      const game = await openGame(browser, site.url);
      const asked = [];
      await game.page.setRequestInterception(true);
      game.page.on("request", (request) => {
        if (request.url().endsWith("/meanings.txt")) {
          asked.push(request.url());
          if (fails) return request.abort("failed");
        }
        request.continue();
      });
      await solveLevel1ByKeys(game);
      // W acts once the victory rests with its buttons.
      await game.waitFor("the victory at rest", async (s) => await game.matchShare("gfx/victoryNext.png", 112, 442, [], s) > 0.9);
      assert.deepEqual(asked, [], "the meanings are not fetched with the page nor for a solve");
      await game.keys("w");
      await wordsScreen(game);
      // MOM across, FOR down; each with its meaning once the table has come.
      if (!fails) {
        await waitUntil("the meanings shown", async () => (await wordLines(game)).join() === "true,true");
      } else {
        await sleep(1000);
        assert.deepEqual(await wordLines(game), [false, false], "the words alone, under why there are no meanings");
      }
      assert.equal(asked.length, 1);
      // Escape back to the victory, W again: a table that came is kept, one that
      // did not is asked for again.
      await game.keys("Escape", "w");
      await wordsScreen(game);
      await sleep(500);
      assert.equal(asked.length, fails ? 2 : 1);
      assert.deepEqual(game.errors, []);
    });
  }
});

// The same ID is the same puzzle as on the desktop: the goal and start of each ID, as
// tests/unit/test_fresh.cpp (GradedPuzzles.GoldenBoards) holds them, read back from
// the grids the page prints after the same keys as the desktop's end-to-end test: the
// first arrow shows the tile cursor on the top-left tile, Shift+Right turns its row.
const goldenPuzzles = [
  // ID, goal, start: the letters row by row.
  ["3x3-E-1", "BUNE_OT_R", "NBO__ETUR"],
  ["3x3-M-90846", "NAP_G_TEE", "GTP__ENAE"],
  ["3x3-H-12", "NABO__D__", "AO__ND_B_"],
  ["3x4-E-404", "NODO_EO_EKID", "_DOO_EKIENOD"],
  ["3x4-M-17", "CURO_ODUOS_T", "RCU_OOODU_TS"],
  ["3x4-H-83142", "COPO_UTOT__S", "_C_STOO_PTOU"],
  ["4x4-E-7", "_USEI_I_SIGH__N_", "USH_I_I_SIGE__N_"],
  ["4x4-M-52458", "___BVETOE__OT_AM", "__BMOV__OE_TTEA_"],
  ["4x4-M-8231", "NOOK_D__REDO___N", "NDO__E_R__DN_OOK"],
  ["4x4-H-640", "PETSI_I_K_MYE_E_", "___TYP_SKIEMEIE_"],
  ["4x5-E-31", "BULB__OR_TOO_ASK_BEE", "BULE_ORB__TO_ASO_BEK"],
  ["4x5-M-2026", "UNTOP_I_SUM___E_____", "UN_TSU_P_IM___E_O___"],
  ["4x5-H-99", "_DO_SIZE_TO_ACNE_HE_", "__TO_INE__HOSCDE_AZE"],
  ["4x6-E-5000", "PATHIDEA__M_HOPSI_E_TAR_", "HDAT_EAIH_M_IOPST_E_PAR_"],
  ["4x6-M-77", "_OFFC__LALTOS__PE_UP___Y", "__FF__LCOOLTA__PS_UPE__Y"],
  ["4x6-H-12345", "O_S_WIT_N_I_INNSN_K_GOSH", "GSHOO_S__WITNI_I_NNSN_K_"],
  ["5x7-E-808", "SPADE_A_R__P_ONBAYOU_YELLEASEL_S_D_", "ESP_D__AAR_P_ONBA_OU_YYLLEAEEL_SSD_"],
  ["5x7-M-65535", "U_SETP_E__WICKSADO_ER_N_ADUDESS_S__", "T___EPUES_S_I_KAWOCE_D__RDNDASSUSE_"],
  ["5x7-H-42", "BRAKE__N__SPA__E_G_AWORDS__A_H__MA_", "B_AKE_PN____SGA_R_AEO_DSW__A_H__RMA"],
  ["5x7-H-12474", "__SAC__T_OCHINAA_R_RTIRESS_U_E__PIN", "__IAC__SPOHTN_C_IARATIR_SS_REE__U_N"],
  ["6x9-E-3495", "F_C___AFLOATL_E___SURLY_E_G__TT_YETIT_M_HAOPENERS_N_MA", "F_C___TAFLOAL_E___SURLY_E_G__T_YETITT_M_HAROPENES_N_MA"],
  ["6x9-M-99999", "D_B_T_E_AMIDFOREGOI_R_H_N_E_T_ANTHEMBOTANYL_E_E_E_S_D_", "_S_T_D_EBAMIOR_GDFI_E_HON_R_T_ANEHE_BOTANML_T_EYE_E_D_"],
  ["6x9-H-2026", "_WOOS___X_H_RAIDEDA_D_L_B_A_T_BITTERI_I_R_STOKE___N_D_", "_OOS__AX_H__DR_IDEA_D_L_BIA_T_B_TTERITI_R_S_OKE_N_D__W"],
  ["6x9-H-0", "BOOMEDR_U_A_OUTCRYA_S_M_D_I_A_CEDARSA_E_K_STREETT_S_D_", "BUO_ADR_TMR_OUS_MYA_ICA_D_D_R_CEE_KSA_RAE_TS_DTST_OEE_"],
];
test("each puzzle ID gives the desktop's goal and start", async () => {
  await withBrowser(async (browser) => {
    // One tab, the next ID opened in it as a new address.
    const game = await openGame(browser, "about:blank");
    for (const [id, goal, start] of goldenPuzzles) {
      const columns = Number(id.split("x")[0]);
      await game.page.goto(new URL(`?puzzle=${id}`, site.url).href);
      await waitUntil(`${id} opened`, async () => (await game.log()).includes(`puzzle ${id}`), 30);
      const curr = async () => {
        const log = await game.log();
        const at = log.indexOf("curr:");
        return at >= 0 && at + 3 < log.length ? {board: log[at + 1], goal: log[at + 3]} : null;
      };
      // Keys are not read until the intro is over; again until the slide is printed
      // (any column's cursor turns the same top row).
      await waitUntil(`${id}'s first slide printed`, async () => {
        await game.keys("ArrowRight", "Shift+ArrowRight");
        await sleep(300);
        return (await curr()) !== null;
      }, 30);
      const printed = await curr();
      const turned = start[columns - 1] + start.slice(0, columns - 1) + start.slice(columns);
      assert.equal(printed.goal, goal, `${id}'s goal`);
      assert.equal(printed.board, turned, `${id}'s start, its top row turned right`);
    }
    assert.deepEqual(game.errors, []);
  });
});

// Sharing a result: Copy (C) hands the line to the clipboard, and to the share sheet
// where the page offers one. The page's clipboard and share sheet are wrapped before
// the game starts, so the test reads what they were handed (and the real clipboard
// still takes it).
function watchSharing(offerShare) {
  const watch = (offerShare) => {
    window.varnokHanded = {clipboard: [], share: []};
    const write = navigator.clipboard.writeText.bind(navigator.clipboard);
    navigator.clipboard.writeText = (text) => {
      window.varnokHanded.clipboard.push(text);
      return write(text).catch(() => {});
    };
    if (offerShare) {
      navigator.share = (data) => {
        window.varnokHanded.share.push(data.text);
        return Promise.resolve();
      };
    }
  };
  return `(${watch})(${offerShare});`;
}
const today = new Date().toISOString().slice(0, 10);
const shares = [
  {name: "a level", query: "", line: /^Varnok level 1: 1 move, par 1$/, offerShare: false},
  {name: "a fresh puzzle", query: "?puzzle=3x3-E-1", line: /^Varnok 3x3-E-1: 3 moves, par 3, hinted$/,
   offerShare: true},
  {name: "the daily", query: "?daily",
   line: new RegExp(`^Varnok daily ${today}: (\\d+) moves, par \\1, hinted, streak 1$`), offerShare: false},
];
for (const row of shares) {
  test(`the result of ${row.name} goes to the clipboard${row.offerShare ? " and the share sheet" : ""}`, async () => {
    await withBrowser(async (browser) => {
      const game = await openGame(browser, new URL(row.query, site.url).href, undefined, watchSharing(row.offerShare));
      const resting = async (s) => await game.matchShare("gfx/victoryNext.png", 112, 442, [], s) > 0.9;
      if (row.query === "") {
        await solveLevel1ByKeys(game);
      } else {
        // Hints, until the victory rests.
        await waitUntil(`${row.name} opened`, async () => (await game.log()).some((l) => /^puzzle /.test(l)), 30);
        await waitUntil("the victory by hints", async () => {
          await game.keys("h");
          await sleep(300);
          return resting(await game.shot());
        }, 60);
      }
      await game.waitFor("the victory at rest", resting);
      await game.keys("c");
      await waitUntil("the line handed over", () => game.page.evaluate(() => window.varnokHanded.clipboard.length > 0));
      const handed = await game.page.evaluate(() => window.varnokHanded);
      assert.equal(handed.clipboard.length, 1);
      assert.match(handed.clipboard[0], row.line);
      assert.deepEqual(handed.share, row.offerShare ? handed.clipboard : []);
      assert.deepEqual(game.errors, []);
    });
  });
}

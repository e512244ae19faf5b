// The web page in headless Chromium, one behaviour per run: node page_test.mjs CASE WEB_DIR ATTRACTOR_BIN.
// The canvas must show the Linux stream's frames for the same seed, one frame per animation frame and at most
// 60 a second; a keystroke (not a lone modifier) or a tap in full screen ends the run with the text screen; a
// click asks for full screen and does not end it; the page works under a strict Content-Security-Policy and says
// why when it cannot run; it is installable, works offline after its first visit and takes a new version when one
// is served; axe-core finds nothing in it; the console stays clean.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { deadlineMilliseconds, frameHash, freezeClockScript, launchBrowser, loadAxe, loadPlaywright, pngToFrame,
         pngToGrey, serveFolder, stopServing, streamFrames, watchConsole } from './harness.mjs';

const [caseName, webDir, attractor] = process.argv.slice(2);

// The policy the README states for the page.
const STRICT_POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
const END_TEXT = 'The animation has ended. Reload the page to start it again.';
const VIEWPORT = { width: 1280, height: 960 };
// The version the build writes into the service worker, whose cache is named by it: CHANGELOG.md's newest entry's.
const VERSION = /^## ([0-9][^ ]*) /m.exec(fs.readFileSync(new URL('../../CHANGELOG.md', import.meta.url), 'utf8'))[1];
// The files the page itself asks for, each to be fetched from the server once on the first visit.
const PAGE_FILES = ['/index.html', '/page.css', '/attractor.js', '/attractor.wasm'];
// The test's own view of the page: a count of animation frames, and at each putImageData the count it was made
// in, when, and how long after that animation frame's first callback.
const COUNT_PRESENTS = `
  window.__ticks = 0;
  window.__presents = [];
  let tickAt = 0;
  const tick = () => { window.__ticks += 1; tickAt = performance.now(); requestAnimationFrame(tick); };
  requestAnimationFrame(tick);
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    const at = performance.now();
    window.__presents.push({ tick: window.__ticks, at, late: at - tickAt });
    return put.apply(this, args);
  };`;

// A key pressed before the program runs: the module is still loading when the document is parsed.
const KEY_BEFORE_START = `
  document.addEventListener('DOMContentLoaded', () => window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' })));`;

// Every report of the page's Content-Security-Policy, from before the page's first element.
const WATCH_VIOLATIONS = `
  window.__violations = [];
  document.addEventListener('securitypolicyviolation',
    (event) => window.__violations.push(event.violatedDirective + ' ' + event.blockedURI), true);`;

// Animation frames at a refresh of the test's choosing: each of the browser's animation frames becomes one of a
// hz screen, its timestamp wandering up to jitterMs either way of the even beat, as a real screen's do.
// Installed ahead of the test's count of animation frames, so that the count and the page see the same frames.
const fakeRefresh = (hz, jitterMs) => `
  window.__clockTimes = [];
  {
    const realFrame = window.requestAnimationFrame.bind(window);
    let waiting = [];
    window.requestAnimationFrame = (callback) => {
      waiting.push(callback);
      if (waiting.length === 1)
        realFrame(() => {
          const frame = window.__clockTimes.length + 1;
          const now = 1000 + frame * ${1000 / hz} + ${jitterMs} * Math.sin(frame * 2.4);
          window.__clockTimes.push(now);
          const due = waiting;
          waiting = [];
          for (const run of due)
            run(now);
        });
      return waiting.length;
    };
  }`;

// A hash of every frame put, as the PBM body it shows (1 is black), to be matched with the stream's.
const RECORD_FRAMES = `
  window.__hashes = [];
  {
    const hash = ${frameHash.toString()};
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
      const bytes = new Uint8Array(image.data.length / 32);
      for (let pixel = 0; pixel < image.data.length / 4; ++pixel)
        if (image.data[pixel * 4] < 128)
          bytes[pixel >> 3] |= 0x80 >> (pixel & 7);
      window.__hashes.push(hash(bytes));
      return put.call(this, image, ...rest);
    };
  }`;

// Where full screen cannot be had: missing as on iPhone Safari, refused by the browser, or turned off for the page.
const NO_FULL_SCREEN = {
  missing: 'delete Element.prototype.requestFullscreen;',
  refused: "Element.prototype.requestFullscreen = function () { return Promise.reject(new TypeError('refused')); };",
  'turned off': "Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false });",
};

const MODIFIERS_AND_LOCKS = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'NumLock', 'ScrollLock'];
// Keys that put a character or a key code in the DOS keyboard buffer, browser shortcuts among them.
const KEYSTROKES = ['x', 'Shift+X', 'Enter', 'Space', 'Tab', 'Escape', 'F1', 'F11', 'ArrowLeft', 'Control+Equal'];

const presents = (page) => page.evaluate(() => window.__presents.length);
const waitForPresents = (page, count) => page.waitForFunction((n) => window.__presents.length >= n, count);
const ended = (page) => page.evaluate(() => document.getElementById('ended').textContent !== '');

// The run goes on after `what`: `more` frames follow it and the run has not ended.
async function runGoesOn(page, more, what) {
  const count = await presents(page);
  await page.waitForFunction((n) => window.__presents.length >= n || document.getElementById('ended').textContent,
                             count + more);
  assert.equal(await ended(page), false, `the run ended after ${what}`);
}

// No frame is put in the next ten animation frames, where a running page would have put one in each.
async function noFrameFollows(page) {
  const count = await presents(page);
  await page.evaluate(() => new Promise((resolve) => {
    let left = 10;
    const next = () => (--left === 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }));
  assert.equal(await presents(page), count, 'frames were put after the run ended');
}
// The canvas's own pixels (not the screen's), as a PBM body: 1 is black.
function canvasFrame(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const bytes = new Array(rgba.length / 32).fill(0);
    for (let pixel = 0; pixel < rgba.length / 4; ++pixel)
      if (rgba[pixel * 4] < 128)
        bytes[pixel >> 3] |= 0x80 >> (pixel & 7);
    return bytes;
  }).then((bytes) => Buffer.from(bytes));
}

const endedShown = (page) => page.locator('#ended').waitFor({ state: 'visible' });


// The run has ended as a key ends it: the end text in its live region instead of the canvas, no frame after it,
// and the last frame put the stream's frame of that number. Resolves to the number of frames put.
async function endedAfterAFrame(page, seed, what) {
  await endedShown(page);
  assert.equal(await page.locator('#screen').isVisible(), false, what);
  assert.equal(await page.getByRole('status').innerText(), END_TEXT, what);
  await noFrameFollows(page);
  const count = await presents(page);
  const frames = await streamFrames(attractor, seed, count);
  assert.ok((await canvasFrame(page)).equals(frames[count - 1]),
            `${what}: the last frame put is not frame ${count - 1}`);
  return count;
}

// The paths the service worker is to keep: every file of the built folder, the page under the folder's address
// rather than as index.html, and the worker itself left to the browser.
function keptPaths(folder) {
  const names = fs.readdirSync(folder).filter((name) => name !== 'index.html' && name !== 'sw.js');
  return ['/', ...names.map((name) => `/${name}`)].sort();
}

// The page's caches, by name, each as the sorted paths it holds.
const cachesOf = (page) => page.evaluate(async () => {
  const kept = {};
  for (const name of await caches.keys())
    kept[name] = (await (await caches.open(name)).keys()).map((request) => new URL(request.url).pathname).sort();
  return kept;
});

// Until an asynchronous test inside the page holds (waitForFunction takes the promise it returns for true),
// asking again every POLL_MS, for at most the tests' deadline.
const POLL_MS = 50;
async function untilInPage(page, what, test, arg) {
  const deadline = Date.now() + deadlineMilliseconds();
  while (!await page.evaluate(test, arg)) {
    assert.ok(Date.now() < deadline, `still not ${what}`);
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
}

// Until the page's service worker is installed and in charge of the folder.
const workerActivated = (page) => untilInPage(page, 'an active service worker',
  async () => (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated');

// Frames put after a (re)load are the stream's for the seed, in order, from its blank frame on.
async function showsTheStream(page, seed, what) {
  await waitForPresents(page, 10);
  const hashes = await page.evaluate(() => window.__hashes);
  const stream = (await streamFrames(attractor, seed, hashes.length)).map(frameHash);
  assert.deepEqual(hashes, stream, `${what}: the frames put are not the stream's`);
}

// A PNG's width and height, from its header.
function pngSize(bytes) {
  assert.ok(bytes.subarray(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])), 'not a PNG');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// The page's line that says why it cannot run.
async function cannotRunLine(page) {
  await page.locator('#failed').waitFor({ state: 'visible' });
  assert.equal(await page.locator('#screen').isVisible(), false);
  return page.getByRole('alert').innerText();
}

const CASES = {
  // A screenshot of the canvas, sampled back to 640 x 480, is one of the stream's frames: the one shown last.
  async canvasShowsTheStreamsFrames(open) {
    for (const seed of [2026, 1]) {
      const page = await open({ seed, viewport: { width: 1600, height: 960 } });
      await waitForPresents(page, 40);
      const before = await presents(page);
      const shot = pngToFrame(await page.locator('#screen').screenshot());
      const after = await presents(page);
      const frames = await streamFrames(attractor, seed, after);
      const index = frames.findIndex((frame) => frame.equals(shot));
      assert.ok(index >= 1, `seed ${seed}: the screenshot is none of the stream's first ${after - 1} frames`);
      assert.ok(index >= before - 3 && index <= after - 1,
                `seed ${seed}: frame ${index} shown while frames ${before - 1} to ${after - 1} were presented`);
      console.log(`seed ${seed}: the canvas showed frame ${index}`);
      await page.close();
    }
  },

  // The largest 4:3 size that fits, centred on black, scaled without smoothing.
  async canvasFitsTheWindow(open) {
    const cases = [
      { viewport: { width: 1280, height: 960 }, rect: { x: 0, y: 0, width: 1280, height: 960 } },
      { viewport: { width: 1600, height: 960 }, rect: { x: 160, y: 0, width: 1280, height: 960 } },
      { viewport: { width: 1000, height: 1000 }, rect: { x: 0, y: 125, width: 1000, height: 750 } },
      { viewport: { width: 500, height: 300 }, rect: { x: 50, y: 0, width: 400, height: 300 } },
    ];
    const page = await open({ seed: 0, viewport: cases[0].viewport });
    await waitForPresents(page, 2);
    for (const { viewport, rect } of cases) {
      await page.setViewportSize(viewport);
      const seen = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        return { rect: { x: box.x, y: box.y, width: box.width, height: box.height },
                 rendering: getComputedStyle(canvas).imageRendering,
                 background: getComputedStyle(document.body).backgroundColor };
      });
      assert.deepEqual(seen, { rect, rendering: 'pixelated', background: 'rgb(0, 0, 0)' }, JSON.stringify(viewport));
    }
  },

  // Each frame is put in an animation frame of its own, and frames keep coming at the display's pace.
  async pacedByAnimationFrames(open) {
    const page = await open({ seed: 2026, viewport: { width: 1280, height: 960 } });
    await waitForPresents(page, 2);
    await page.waitForTimeout(3000);
    const { list, ticks } = await page.evaluate(() => ({ list: window.__presents, ticks: window.__ticks }));
    assert.ok(list.length >= 30, `only ${list.length} frames in 3 s`);
    for (let i = 1; i < list.length; ++i)
      assert.ok(list[i].tick > list[i - 1].tick, `frames ${i - 1} and ${i} were put in the same animation frame`);
    const seconds = (list.at(-1).at - list[1].at) / 1000;
    const late = list.slice(2).map((present) => present.late);
    console.log(`${list.length - 1} frames in ${seconds.toFixed(2)} s: ${((list.length - 2) / seconds).toFixed(1)} frames a second, ` +
                `${ticks} animation frames since the page loaded; each frame put ` +
                `${(late.reduce((a, b) => a + b) / late.length).toFixed(2)} ms (at most ${Math.max(...late).toFixed(2)} ms) ` +
                'after its animation frame began');
  },

  // A key ends the run after the frame in progress: the text screen replaces the canvas, no frame follows,
  // and the last frame put is the stream's frame of that number.
  async aKeyEndsTheRun(open) {
    const page = await open({ seed: 7, viewport: VIEWPORT });
    await waitForPresents(page, 20);
    await page.keyboard.press('x');
    await endedShown(page);
    const count = await presents(page);
    assert.equal(await page.locator('#screen').isVisible(), false);
    assert.match(await page.locator('#ended').innerText(), /^The animation has ended\. Reload the page to start it again\.$/);
    assert.equal(await page.getByRole('status').innerText(), END_TEXT, 'the end text is not in a live region');
    await noFrameFollows(page);
    assert.equal(await presents(page), count, 'frames were put after the run ended');
    const frames = await streamFrames(attractor, 7, count);
    assert.ok((await canvasFrame(page)).equals(frames[count - 1]), `the last frame put is not frame ${count - 1}`);
  },

  // A key waiting at start: the blank frame and one frame, then the text screen.
  async aKeyWaitingAtStartGivesOneFrame(open) {
    const page = await open({ seed: 7, viewport: VIEWPORT, script: KEY_BEFORE_START });
    await endedShown(page);
    await noFrameFollows(page);
    assert.equal(await presents(page), 2);
    const frames = await streamFrames(attractor, 7, 2);
    assert.ok((await canvasFrame(page)).equals(frames[1]), 'the one frame is not the stream\'s first');
  },

  // Keys that put nothing in the DOS keyboard buffer, and the page losing the focus, leave the run going; a key
  // after them ends it.
  async aLoneModifierOrLockDoesNotEnd(open) {
    const page = await open({ seed: 5, viewport: VIEWPORT });
    await waitForPresents(page, 5);
    for (const key of MODIFIERS_AND_LOCKS) {
      await page.keyboard.press(key);
      await runGoesOn(page, 3, `a lone ${key}`);
    }
    await page.keyboard.down('Shift');
    await page.keyboard.down('Control');
    await runGoesOn(page, 3, 'Shift and Control held together');
    await page.keyboard.up('Control');
    await page.keyboard.up('Shift');
    const other = await page.context().newPage();
    await other.close();
    await page.bringToFront();
    await runGoesOn(page, 3, 'the page lost the focus and got it back');
    await page.keyboard.press('x');
    await endedAfterAFrame(page, 5, 'x after the modifiers');
  },

  // Each key that puts something in the DOS keyboard buffer ends the run, the browser's shortcuts included.
  async keystrokesEndTheRun(open) {
    for (const key of KEYSTROKES) {
      const page = await open({ seed: 9, viewport: VIEWPORT });
      await waitForPresents(page, 3);
      await page.keyboard.press(key);
      await endedAfterAFrame(page, 9, key);
      await page.close();
    }
  },

  // A click asks for full screen; neither it, nor a click in full screen, nor leaving full screen ends the run.
  async aClickGoesFullScreenAndTheRunGoesOn(open) {
    const page = await open({ seed: 3, viewport: VIEWPORT });
    await waitForPresents(page, 5);
    await page.mouse.click(640, 480);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.mouse.click(640, 480);
    await runGoesOn(page, 5, 'a click in full screen');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    const count = await presents(page);
    await waitForPresents(page, count + 10);
    assert.equal(await page.locator('#ended').isVisible(), false);
    assert.equal(await page.locator('#screen').isVisible(), true);
  },

  // On a touch screen: a tap goes full screen, and a mouse click or leaving full screen changes nothing else;
  // a tap in full screen ends the run as a key does.
  async aTapGoesFullScreenAndATapInFullScreenEnds(open) {
    const page = await open({ seed: 11, viewport: VIEWPORT });
    await waitForPresents(page, 5);
    await page.touchscreen.tap(100, 100);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await runGoesOn(page, 5, 'the tap that went full screen');
    await page.mouse.click(100, 100);
    await runGoesOn(page, 5, 'a mouse click in full screen');
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    await runGoesOn(page, 5, 'leaving full screen');
    await page.touchscreen.tap(100, 100);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await runGoesOn(page, 5, 'the tap that went full screen again');
    await page.touchscreen.tap(100, 100);
    await endedAfterAFrame(page, 11, 'a tap in full screen');
  },

  // Where there is no full screen to go to, a mouse click does nothing and one tap ends the run.
  async aTapEndsWhereFullScreenIsMissingOrRefused(open) {
    for (const [why, script] of Object.entries(NO_FULL_SCREEN)) {
      const page = await open({ seed: 13, viewport: VIEWPORT, script });
      await waitForPresents(page, 5);
      await page.mouse.click(100, 100);
      await runGoesOn(page, 5, `a mouse click where full screen is ${why}`);
      await page.touchscreen.tap(100, 100);
      await endedAfterAFrame(page, 13, `a tap where full screen is ${why}`);
      assert.equal(await page.evaluate(() => document.fullscreenElement), null, why);
      await page.close();
    }
  },

  // Served with the strict policy: nothing refused, every file fetched once (the module's preload is the module's
  // fetch), the canvas named for screen readers, scaled and centred on black, and showing the stream's frames.
  // An inline style added at the end is refused, so the policy was in force.
  async underAStrictPolicy(open, { requests }) {
    const viewport = { width: 1600, height: 960 };
    const canvasRect = { x: 160, y: 0, width: 1280, height: 960 };
    const page = await open({ seed: 2026, viewport, script: WATCH_VIOLATIONS });
    await waitForPresents(page, 40);
    await page.getByRole('img', { name: /attractor/ }).waitFor();
    const before = await presents(page);
    const shot = await page.screenshot();
    const after = await presents(page);
    const grey = pngToGrey(shot, viewport.width, viewport.height);
    let lit = 0;
    for (let y = 0; y < viewport.height; ++y)
      for (let x = 0; x < viewport.width; ++x)
        if ((x < canvasRect.x || x >= canvasRect.x + canvasRect.width) && grey[y * viewport.width + x] !== 0)
          ++lit;
    assert.equal(lit, 0, 'pixels beside the canvas are not black');
    const shown = pngToFrame(shot, canvasRect);
    const frames = await streamFrames(attractor, 2026, after);
    const index = frames.findIndex((frame) => frame.equals(shown));
    assert.ok(index >= before - 3 && index <= after - 1 && index >= 1,
              `the screenshot is frame ${index}, while frames ${before - 1} to ${after - 1} were presented`);
    assert.deepEqual(await page.evaluate(() => window.__violations), [], 'the policy refused something');
    for (const file of PAGE_FILES)
      assert.equal(requests.filter((name) => name === file).length, 1, `${file} asked for ${requests.join(' ')}`);
    await page.evaluate(() => document.body.setAttribute('style', 'outline: 1px solid red'));
    await page.waitForFunction(() => window.__violations.length > 0);
  },

  // Installable: the manifest the page links to names it, starts it full screen on black at the page's own
  // address, and has the icons of 192 and 512 pixels, which are the program's icon (black corners, a lit figure).
  // Chromium reads the manifest without an error and finds nothing keeping the page from being installed.
  async installableWithItsManifest(open, { url }) {
    const page = await open({ seed: 2026, viewport: VIEWPORT });
    await waitForPresents(page, 2);
    const address = await page.evaluate(() => document.querySelector('link[rel="manifest"]')?.href);
    assert.ok(address, 'the page links to no manifest');
    const answer = await fetch(address);
    assert.equal(answer.status, 200, address);
    const manifest = await answer.json();
    assert.equal(manifest.name, 'attractor');
    assert.equal(manifest.display, 'fullscreen');
    assert.equal(manifest.background_color, '#000000');
    assert.equal(manifest.theme_color, '#000000');
    const start = new URL(manifest.start_url, address).href;
    assert.equal(start, url, 'the manifest starts another page');
    assert.equal(await (await fetch(start)).text(), fs.readFileSync(path.join(webDir, 'index.html'), 'utf8'));
    for (const side of [192, 512]) {
      const icon = manifest.icons.find((entry) => entry.sizes === `${side}x${side}`);
      assert.ok(icon, `no icon of ${side} pixels`);
      assert.equal(icon.type, 'image/png', `the icon of ${side}`);
      const png = Buffer.from(await (await fetch(new URL(icon.src, address))).arrayBuffer());
      assert.deepEqual(pngSize(png), { width: side, height: side }, `the icon of ${side}`);
      const grey = pngToGrey(png, side, side);
      for (const corner of [0, side - 1, side * (side - 1), side * side - 1])
        assert.equal(grey[corner], 0, `the icon of ${side}: a corner is not black`);
      assert.ok(grey.filter((level) => level > 128).length > side * side / 50, `the icon of ${side} is dark`);
    }
    const devtools = await page.context().newCDPSession(page);
    const { errors } = await devtools.send('Page.getAppManifest');
    assert.deepEqual(errors, [], 'Chromium found the manifest wrong');
    const { installabilityErrors } = await devtools.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, [], 'Chromium would not install the page');
  },

  // Served under the strict policy, the first visit has the service worker keep every file of the folder in the
  // version's cache, taken from what the page fetched rather than asked for again. With the server gone, the page
  // still loads and shows the stream's frames, under either of its addresses; the policy refused nothing.
  async worksOfflineAfterItsFirstVisit(open) {
    const { server, url, requests } = await serveFolder(webDir, { 'Content-Security-Policy': STRICT_POLICY });
    const page = await open({ seed: 2026, viewport: VIEWPORT, url, script: WATCH_VIOLATIONS + RECORD_FRAMES });
    await waitForPresents(page, 5);
    await workerActivated(page);
    assert.deepEqual(await cachesOf(page), { [`attractor-${VERSION}`]: keptPaths(webDir) });
    for (const file of PAGE_FILES)
      assert.equal(requests.filter((name) => name === file).length, 1, `${file} asked for ${requests.join(' ')}`);
    await stopServing(server);
    await page.reload();
    await showsTheStream(page, 2026, 'reloaded offline');
    const other = await open({ seed: 21, viewport: VIEWPORT, url: `${url}index.html`,
                               script: WATCH_VIOLATIONS + RECORD_FRAMES });
    await showsTheStream(other, 21, 'index.html opened offline');
    for (const opened of [page, other])
      assert.deepEqual(await opened.evaluate(() => window.__violations), [], 'the policy refused something');
  },

  // A new version served (its sw.js, with another version in it, and a changed file) is taken when the page is
  // next opened: its cache, asked of the server anew, replaces the old version's, and offline the page is the
  // new version's.
  async aNewVersionServedReplacesTheCache(open) {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'attractor-web-'));
    fs.cpSync(webDir, folder, { recursive: true });
    const { server, url, requests } = await serveFolder(folder, { 'Content-Security-Policy': STRICT_POLICY });
    try {
      const page = await open({ seed: 3, viewport: VIEWPORT, url, script: RECORD_FRAMES });
      await waitForPresents(page, 5);
      await workerActivated(page);
      assert.deepEqual(await cachesOf(page), { [`attractor-${VERSION}`]: keptPaths(folder) });

      const next = `${VERSION}.1`;
      const worker = fs.readFileSync(path.join(folder, 'sw.js'), 'utf8');
      assert.ok(worker.includes(VERSION), `sw.js does not name version ${VERSION}`);
      fs.writeFileSync(path.join(folder, 'sw.js'), worker.replaceAll(VERSION, next));
      const mark = '/* the next version */\n';
      fs.appendFileSync(path.join(folder, 'page.css'), mark);
      const asked = requests.length;
      await page.reload();
      await untilInPage(page, `the cache of version ${next} alone`,
                        async (name) => (await caches.keys()).join() === name, `attractor-${next}`);
      assert.deepEqual(await cachesOf(page), { [`attractor-${next}`]: keptPaths(folder) });
      const newly = requests.slice(asked);
      for (const file of PAGE_FILES)
        assert.ok(newly.includes(file), `${file} not asked for again: ${newly.join(' ')}`);

      await stopServing(server);
      await page.reload();
      await showsTheStream(page, 3, 'the new version offline');
      assert.ok((await page.evaluate(() => fetch('page.css').then((answer) => answer.text()))).endsWith(mark),
                'offline, page.css is the old version\'s');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  },

  // axe-core finds no violation of its rules, while the animation runs, once it has ended and when it cannot run;
  // the page's main landmark, its one heading and everything in it being in a landmark among what it checked.
  // The heading is for screen readers only: it takes a pixel at most, so nothing new shows around the picture.
  async noAccessibilityFindings(open) {
    const axe = await loadAxe();
    const states = [
      { state: 'the animation running', reach: (page) => waitForPresents(page, 10) },
      { state: 'the run ended', reach: async (page) => {
        await waitForPresents(page, 5);
        await page.keyboard.press('x');
        await endedShown(page);
      } },
      { state: 'no WebAssembly', script: 'delete window.WebAssembly;', reach: cannotRunLine },
    ];
    for (const { state, script, reach } of states) {
      const page = await open({ seed: 2026, viewport: VIEWPORT, script });
      await reach(page);
      await page.evaluate(axe.source);
      const { violations, passes } = await page.evaluate(() => window.axe.run());
      assert.deepEqual(violations.map(({ id, nodes }) => `${id}: ${nodes.map((node) => node.target).join(', ')}`), [],
                       `with ${state}`);
      for (const rule of ['landmark-one-main', 'page-has-heading-one', 'region'])
        assert.ok(passes.some(({ id }) => id === rule), `with ${state}: ${rule} was not checked`);
      const heading = page.getByRole('main').getByRole('heading', { level: 1, name: 'attractor' });
      const box = await heading.boundingBox();
      assert.ok(box.width <= 1 && box.height <= 1, `with ${state}: the heading shows (${JSON.stringify(box)})`);
      if (state === 'the animation running')
        await runGoesOn(page, 5, 'the check');
      console.log(`with ${state}: ${passes.length} of axe-core's rules passed, none violated`);
      await page.close();
    }
  },

  // Without JavaScript, the page says what it needs.
  async withoutJavaScriptThePageSaysSo(open) {
    const page = await open({ seed: 0, viewport: VIEWPORT });
    const note = page.locator('noscript p');
    await note.waitFor({ state: 'visible' });
    assert.match(await note.innerText(), /turn JavaScript on for this page/);
    assert.deepEqual(await note.boundingBox(), { x: 0, y: 0, ...VIEWPORT }, 'the note does not cover the page');
    assert.equal(await page.locator('#screen').isVisible(), false);
  },

  // Whatever keeps the module from running, the page says why in a line of its own, an alert for screen readers.
  async whereTheModuleCannotRunThePageSaysWhy(open) {
    const { server, url } = await serveFolder(webDir, { 'Content-Security-Policy': "default-src 'self'" });
    const cases = [
      { what: 'no WebAssembly', script: 'delete window.WebAssembly;', why: /this browser runs no WebAssembly/ },
      { what: 'no module', route: (route) => route.fulfill({ status: 404, body: '' }),
        why: /\/attractor\.wasm could not be fetched \(the server answered 404/ },
      { what: 'a broken module', route: (route) => route.fulfill({ contentType: 'application/wasm', body: 'garbage' }),
        why: /\/attractor\.wasm could not be compiled \(.+\)/ },
      { what: 'a policy without wasm-unsafe-eval', url, why: /could not be compiled \(.*unsafe-eval/ },
      { what: 'opened from a file', url: pathToFileURL(path.join(webDir, 'index.html')).href,
        why: /serve this folder with a web server \(make serve-web\)/ },
    ];
    try {
      for (const { what, why, ...how } of cases) {
        const page = await open({ seed: 0, viewport: VIEWPORT, ...how });
        const line = await cannotRunLine(page);
        assert.match(line, /^The animation cannot run: /, what);
        assert.match(line, why, what);
        console.log(`${what}: ${line}`);
        await page.close();
      }
    } finally {
      server.close();
    }
  },

  // At most one frame per animation frame and at most 60 a second, whatever the screen's refresh, each a
  // stream frame in order: faster screens (one of their timestamps every 1000 / hz ms, jittered) have frames left
  // out so that any 60 frames in a row span a second, within one refresh (a frame is shown in the first refresh
  // at or after its deadline); a 60 Hz screen whose timestamps wander either way, or a slower one, has a frame in
  // every refresh.
  async atMostSixtyFramesASecond(open) {
    const refreshes = [{ hz: 144, jitter: 0 }, { hz: 120, jitter: 0.5 }, { hz: 75, jitter: 1 }, { hz: 60, jitter: 3 },
                       { hz: 50, jitter: 2 }];
    const count = 130;
    const runs = [];
    for (const { hz, jitter } of refreshes) {
      const page = await open({ seed: 2026, viewport: VIEWPORT, clock: fakeRefresh(hz, jitter),
                                script: RECORD_FRAMES });
      await waitForPresents(page, count);
      runs.push({ hz, jitter, ...await page.evaluate(() => ({ list: window.__presents, times: window.__clockTimes,
                                                              hashes: window.__hashes })) });
      await page.close();
    }
    const most = Math.max(...runs.map((run) => run.hashes.length));
    const streamHashes = (await streamFrames(attractor, 2026, most)).map(frameHash);
    for (const { hz, jitter, list, times, hashes } of runs) {
      const at = `${hz} Hz`;
      assert.deepEqual(hashes, streamHashes.slice(0, hashes.length),
                       `${at}: the frames put are not the stream's in order`);
      // The first frame is put at start-up, before any animation frame.
      const ticks = list.slice(1).map((present) => present.tick);
      for (let i = 1; i < ticks.length; ++i)
        assert.ok(ticks[i] > ticks[i - 1], `${at}: frames ${i} and ${i + 1} were put in one animation frame`);
      if (hz <= 60) {
        for (let i = 1; i < ticks.length; ++i)
          assert.equal(ticks[i], ticks[i - 1] + 1, `${at}: no frame put in animation frame ${ticks[i - 1] + 1}`);
      } else {
        // The first of these frames is shown at once and sets the pace, half a period ahead of the next.
        const refresh = 1000 / hz + 2 * jitter;
        for (let i = 1; i + 60 < ticks.length; ++i) {
          const span = times[ticks[i + 60] - 1] - times[ticks[i] - 1];
          assert.ok(Math.abs(span - 1000) <= refresh + 1e-6,
                    `${at}: frames ${i + 1} to ${i + 61} span ${span.toFixed(2)} ms`);
        }
      }
      const shown = ticks.length - 1;
      const seconds = (times[ticks.at(-1) - 1] - times[ticks[0] - 1]) / 1000;
      console.log(`${at} (timestamps within ${jitter} ms of the beat): ${shown} frames in ${seconds.toFixed(3)} s ` +
                  `of the page's clock, ${(shown / seconds).toFixed(2)} a second, ${ticks.at(-1) - ticks[0]} refreshes`);
    }
  },
};

// What a case needs besides the page: the browser context's options, the server's headers, the console
// messages it causes on purpose.
const SETUP = {
  aTapGoesFullScreenAndATapInFullScreenEnds: { context: { hasTouch: true } },
  aTapEndsWhereFullScreenIsMissingOrRefused: { context: { hasTouch: true } },
  underAStrictPolicy: { headers: { 'Content-Security-Policy': STRICT_POLICY },
                        expected: [/Applying inline style violates the following Content Security Policy/] },
  withoutJavaScriptThePageSaysSo: { context: { javaScriptEnabled: false } },
  // Its routes stand in for the server, which a service worker answering from its cache would bypass.
  noAccessibilityFindings: { expected: [/no native wasm support detected/, /WebAssembly is not defined/] },
  whereTheModuleCannotRunThePageSaysWhy: { context: { serviceWorkers: 'block' }, expected: [/./] },
};

async function main() {
  const test = CASES[caseName];
  assert.ok(test && webDir && attractor, `usage: node page_test.mjs {${Object.keys(CASES).join('|')}} WEB_DIR ATTRACTOR_BIN`);
  const { context = {}, headers = {}, expected = [] } = SETUP[caseName] ?? {};
  const playwright = await loadPlaywright();
  const served = await serveFolder(webDir, headers);
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'attractor-chromium-'));
  const browser = await launchBrowser(playwright, userDataDir, context);
  const problems = [];
  // The clock script goes first, the page's other scripts after the count of frames; a route answers for the module.
  const open = async ({ seed, viewport, clock = '', script = '', route, url = served.url }) => {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    page.on('close', () => problems.push(...seen));
    await page.setViewportSize(viewport);
    await page.addInitScript(freezeClockScript(seed) + clock + COUNT_PRESENTS + script);
    if (route)
      await page.route('**/attractor.wasm', route);
    await page.goto(url);
    return page;
  };
  try {
    await test(open, served);
    for (const page of browser.pages())
      await page.close();
    const unexpected = problems.filter((problem) => !expected.some((pattern) => pattern.test(problem)));
    assert.deepEqual(unexpected, [], 'the page reported problems');
  } finally {
    await browser.close();
    served.server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

await main();

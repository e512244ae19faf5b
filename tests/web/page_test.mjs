// The web page in headless Chromium, one behaviour per run: node page_test.mjs CASE WEB_DIR ATTRACTOR_BIN.
// The canvas must show the Linux stream's frames for the same seed, one frame per animation frame; a key ends
// the run with the text screen; a click asks for full screen and does not end it; the console stays clean.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freezeClockScript, launchBrowser, loadPlaywright, pngToFrame, serveFolder, streamFrames, watchConsole }
  from './harness.mjs';

const [caseName, webDir, attractor] = process.argv.slice(2);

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

const presents = (page) => page.evaluate(() => window.__presents.length);
const waitForPresents = (page, count) => page.waitForFunction((n) => window.__presents.length >= n, count);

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
    const page = await open({ seed: 7, viewport: { width: 1280, height: 960 } });
    await waitForPresents(page, 20);
    await page.keyboard.press('x');
    await endedShown(page);
    const count = await presents(page);
    assert.equal(await page.locator('#screen').isVisible(), false);
    assert.match(await page.locator('#ended').innerText(), /^The animation has ended\. Reload the page to start it again\.$/);
    await page.waitForTimeout(500);
    assert.equal(await presents(page), count, 'frames were put after the run ended');
    const frames = await streamFrames(attractor, 7, count);
    assert.ok((await canvasFrame(page)).equals(frames[count - 1]), `the last frame put is not frame ${count - 1}`);
  },

  // A key waiting at start: the blank frame and one frame, then the text screen.
  async aKeyWaitingAtStartGivesOneFrame(open) {
    const page = await open({ seed: 7, viewport: { width: 1280, height: 960 }, script: KEY_BEFORE_START });
    await endedShown(page);
    await page.waitForTimeout(300);
    assert.equal(await presents(page), 2);
    const frames = await streamFrames(attractor, 7, 2);
    assert.ok((await canvasFrame(page)).equals(frames[1]), 'the one frame is not the stream\'s first');
  },

  // A click asks for full screen; neither it nor leaving full screen ends the run.
  async aClickGoesFullScreenAndTheRunGoesOn(open) {
    const page = await open({ seed: 3, viewport: { width: 1280, height: 960 } });
    await waitForPresents(page, 5);
    await page.mouse.click(640, 480);
    await page.waitForFunction(() => document.fullscreenElement === document.documentElement);
    await page.evaluate(() => document.exitFullscreen());
    await page.waitForFunction(() => document.fullscreenElement === null);
    const count = await presents(page);
    await waitForPresents(page, count + 10);
    assert.equal(await page.locator('#ended').isVisible(), false);
    assert.equal(await page.locator('#screen').isVisible(), true);
  },
};

async function main() {
  const test = CASES[caseName];
  assert.ok(test && webDir && attractor, `usage: node page_test.mjs {${Object.keys(CASES).join('|')}} WEB_DIR ATTRACTOR_BIN`);
  const playwright = await loadPlaywright();
  const { server, url } = await serveFolder(webDir);
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'attractor-chromium-'));
  const browser = await launchBrowser(playwright, userDataDir);
  const problems = [];
  const open = async ({ seed, viewport, script = '' }) => {
    const page = await browser.newPage();
    const seen = watchConsole(page);
    page.on('close', () => problems.push(...seen));
    await page.setViewportSize(viewport);
    await page.addInitScript(freezeClockScript(seed) + COUNT_PRESENTS + script);
    await page.goto(url);
    return page;
  };
  try {
    await test(open);
    for (const page of browser.pages())
      await page.close();
    assert.deepEqual(problems, [], 'the page reported problems');
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(userDataDir, { recursive: true, force: true });
  }
}

await main();

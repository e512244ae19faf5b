// The README's picture of the page: node screenshot.mjs WEB_DIR OUT.png [FRAME]. Opens the page in headless
// Chromium with the clock at seed 2026, stops the browser's animation frames once FRAME has been put (the
// program then waits for ever), and takes a screenshot of the whole window.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freezeClockScript, launchBrowser, loadPlaywright, serveFolder } from './harness.mjs';

const [webDir, out, frameText = '1800'] = process.argv.slice(2);
const frame = Number(frameText);

// The blank frame is put first, so frame N is the (N + 1)th put.
const HOLD_AT_FRAME = `
  let puts = 0;
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (...args) {
    puts += 1;
    return put.apply(this, args);
  };
  const nextFrame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => (puts > ${frame} ? 0 : nextFrame(callback));
  window.__held = () => puts > ${frame};`;

const playwright = await loadPlaywright();
const { server, url } = await serveFolder(webDir);
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'attractor-chromium-'));
const browser = await launchBrowser(playwright, userDataDir);
try {
  const page = await browser.newPage();
  await page.setViewportSize({ width: 1536, height: 960 });
  await page.addInitScript(freezeClockScript(2026) + HOLD_AT_FRAME);
  await page.goto(url);
  await page.waitForFunction(() => window.__held(), null, { timeout: 120000 });
  await page.screenshot({ path: out });
  console.log(`${out}: frame ${frame} of seed 2026`);
} finally {
  await browser.close();
  server.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}

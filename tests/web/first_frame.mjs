// The page's time to its first frame over a slow network: node first_frame.mjs WEB_DIR [DELAY_MS] [LOADS].
// Every file is answered DELAY_MS late (a round trip of that length), and the time from the navigation's start
// to the first frame put (performance.now() at the second putImageData; the first is the blank frame) is taken
// over LOADS loads of the page as built and of the same page without its preload of the module; prints medians.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import http from 'node:http';
import { launchBrowser, loadPlaywright, serveFolder } from './harness.mjs';

const [webDir, delayText = '100', loadsText = '9'] = process.argv.slice(2);
const delay = Number(delayText);
const loads = Number(loadsText);

const TIME_FIRST_FRAME = `
  window.__firstFrame = new Promise((resolve) => {
    let puts = 0;
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      if (++puts === 2)
        resolve(performance.now());
      return put.apply(this, args);
    };
  });`;

// The folder's server behind one that answers DELAY_MS late, uncached, and can leave the preload out of the page.
async function slowServer(withPreload) {
  const inner = await serveFolder(webDir);
  const server = http.createServer((request, response) => {
    setTimeout(() => {
      http.get(new URL(request.url, inner.url), (answer) => {
        const chunks = [];
        answer.on('data', (chunk) => chunks.push(chunk));
        answer.on('end', () => {
          let body = Buffer.concat(chunks);
          if (!withPreload && request.url === '/')
            body = Buffer.from(body.toString().replace(/<link rel="preload"[^>]*>/, ''));
          response.writeHead(answer.statusCode, { 'Content-Type': answer.headers['content-type'],
                                                  'Cache-Control': 'no-store' }).end(body);
        });
      }).on('error', () => response.destroy());
    }, delay);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => { server.close(); inner.server.close(); } };
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const playwright = await loadPlaywright();
const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), 'attractor-chromium-'));
// Every load over the network: the service worker would answer the loads after the first from its cache.
const browser = await launchBrowser(playwright, userDataDir, { serviceWorkers: 'block' });
try {
  for (const withPreload of [true, false]) {
    const served = await slowServer(withPreload);
    const times = [];
    for (let load = 0; load < loads; ++load) {
      const page = await browser.newPage();
      await page.addInitScript(TIME_FIRST_FRAME);
      await page.goto(served.url);
      times.push(await page.evaluate(() => window.__firstFrame));
      await page.close();
    }
    served.close();
    console.log(`${withPreload ? 'with the preload' : 'without it'}: first frame ${median(times).toFixed(0)} ms ` +
                `after the navigation began (median of ${loads}; ${Math.min(...times).toFixed(0)} to ` +
                `${Math.max(...times).toFixed(0)}), every file answered ${delay} ms late`);
  }
} finally {
  await browser.close();
  fs.rmSync(userDataDir, { recursive: true, force: true });
}

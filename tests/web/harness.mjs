// What the page tests share: the built folder served on 127.0.0.1, Debian's Chromium launched headless through
// playwright-core for a closed network, the page's clock frozen at a chosen seed, and the Linux build's stream
// of the same seed, to compare the canvas with frame by frame.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { spawn, spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';

// libfaketime preloaded into the program itself (see the script for why not the faketime wrapper).
const WITH_CLOCK = fileURLToPath(new URL('../support/with-clock', import.meta.url));

export const EXIT_SKIPPED = 77;
export const FRAME_BYTES = 38400;
const PBM_HEADER = 'P4\n640 480\n';
const CHROMIUM = '/usr/bin/chromium';
// 2026-01-27 00:00:00 UTC is a multiple of 65536 seconds, so the seed is the seconds after it.
const SEED_BASE_SECONDS = 1769472000;

export function skip(reason) {
  console.log(`SKIPPED: ${reason}`);
  process.exit(EXIT_SKIPPED);
}

function haveCommand(name) {
  return spawnSync('bash', ['-c', `command -v ${name}`], { stdio: 'ignore' }).status === 0;
}

export async function loadPlaywright() {
  if (!fs.existsSync(CHROMIUM))
    skip(`${CHROMIUM} is not installed (Debian: chromium)`);
  for (const tool of ['faketime', 'convert'])
    if (!haveCommand(tool))
      skip(`${tool} is not installed`);
  try {
    return await import('playwright-core');
  } catch {
    skip('playwright-core is not installed: run npm ci in tests/web');
  }
}

// axe-core, whose `source` is run in a page to check it.
export async function loadAxe() {
  try {
    return (await import('axe-core')).default;
  } catch {
    skip('axe-core is not installed: run npm ci in tests/web');
  }
}

// Stops serving: no new connection, and the open ones (a browser keeps them alive) closed, as a server gone away.
export function stopServing(server) {
  const closed = new Promise((resolve) => server.close(resolve));
  server.closeAllConnections();
  return closed;
}

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.css': 'text/css',
                '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// Serves the folder's files on a free port of 127.0.0.1, each response with the given headers besides its type;
// resolves to the server, the page's address and the list of paths asked for, in order.
export function serveFolder(folder, headers = {}) {
  const requests = [];
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/\/$/, '/index.html');
    requests.push(name);
    const file = path.join(folder, path.normalize(name));
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream' })
        .end(data);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({ server, url: `http://127.0.0.1:${server.address().port}/`, requests }));
  });
}

// How long a wait for something on the page lasts before it is a failure: the figure of the C++ tests'
// tests/support/deadline.h, stretched by ATTRACTOR_TEST_DEADLINE_SCALE as theirs is.
export function deadlineMilliseconds() {
  const header = fs.readFileSync(fileURLToPath(new URL('../support/deadline.h', import.meta.url)), 'utf8');
  const seconds = Number(/DEADLINE_SECONDS = ([0-9.]+);/.exec(header)[1]);
  const scale = Number(process.env.ATTRACTOR_TEST_DEADLINE_SCALE ?? 1);
  return seconds * (scale > 0 ? scale : 1) * 1000;
}

// Playwright passes --no-sandbox itself when the sandbox is off, which it must be only for root. The options
// are the browser context's (touch, JavaScript). Every wait of the context's pages (waitForFunction, a
// locator's waitFor) has the tests' deadline.
export async function launchBrowser(playwright, userDataDir, options = {}) {
  const context = await playwright.chromium.launchPersistentContext(userDataDir, {
    executablePath: CHROMIUM,
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--no-first-run', '--disable-quic'],
    ...options,
  });
  context.setDefaultTimeout(deadlineMilliseconds());
  return context;
}

// The page's Date.now frozen inside second `seed` of the base, before any of its scripts run.
export function freezeClockScript(seed) {
  return `Date.now = () => ${(SEED_BASE_SECONDS + seed) * 1000 + 500};`;
}

// The first `count` frames of the Linux build's stream for the seed, blank frame first, as PBM bodies (1 is black).
export function streamFrames(attractor, seed, count) {
  const stamp = new Date((SEED_BASE_SECONDS + seed) * 1000).toISOString().slice(0, 19).replace('T', ' ');
  const imageBytes = PBM_HEADER.length + FRAME_BYTES;
  // A sanitized build must tolerate libfaketime preloaded ahead of its runtime.
  const command = `ASAN_OPTIONS=verify_asan_link_order=0 TZ=UTC '${WITH_CLOCK}' '${stamp}' '${attractor}' < /dev/null` +
                  ` | head -c ${count * imageBytes}`;
  return new Promise((resolve, reject) => {
    const child = spawn('bash', ['-c', `set -o pipefail; ${command}`], { stdio: ['ignore', 'pipe', 'inherit'] });
    const chunks = [];
    child.stdout.on('data', (chunk) => chunks.push(chunk));
    child.on('close', (status) => {
      const stream = Buffer.concat(chunks);
      if (status !== 0 || stream.length !== count * imageBytes) {
        reject(new Error(`stream of seed ${seed}: status ${status}, ${stream.length} bytes`));
        return;
      }
      const frames = [];
      for (let at = 0; at < stream.length; at += imageBytes)
        frames.push(stream.subarray(at + PBM_HEADER.length, at + imageBytes));
      resolve(frames);
    });
  });
}

// A PNG of the canvas at any whole multiple of 640 x 480 (or the canvas's part of a larger PNG, `crop` being
// its rectangle), sampled back to one pixel a pixel, as a PBM body.
export function pngToFrame(png, crop) {
  const cut = crop ? ['-crop', `${crop.width}x${crop.height}+${crop.x}+${crop.y}`, '+repage'] : [];
  const result = spawnSync('convert', ['png:-', ...cut, '-sample', '640x480!', '-threshold', '50%', 'pbm:-'],
                           { input: png });
  if (result.status !== 0)
    throw new Error(`convert: ${result.stderr}`);
  const header = result.stdout.subarray(0, PBM_HEADER.length).toString();
  if (header !== PBM_HEADER)
    throw new Error(`convert gave ${JSON.stringify(header)}`);
  return result.stdout.subarray(PBM_HEADER.length);
}

// A PNG's pixels as 8-bit grey levels, a row after another.
export function pngToGrey(png, width, height) {
  const result = spawnSync('convert', ['png:-', '-colorspace', 'Gray', '-depth', '8', 'gray:-'],
                           { input: png, maxBuffer: 2 * width * height });
  if (result.status !== 0 || result.stdout.length !== width * height)
    throw new Error(`convert: ${result.stderr} (${result.stdout.length} bytes for ${width} x ${height})`);
  return result.stdout;
}

// FNV-1a of a frame's bytes: what the page's record of its frames and the stream's frames are compared by.
// The same function is sent into the page as text.
export function frameHash(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes)
    hash = Math.imul(hash ^ byte, 0x01000193) >>> 0;
  return hash;
}

// Console errors and warnings and uncaught exceptions of the page, gathered for the end of a test.
export function watchConsole(page) {
  const problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning')
      problems.push(`console ${message.type()}: ${message.text()}`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  return problems;
}

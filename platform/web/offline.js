// The page kept for use offline: once it has loaded, its service worker (sw.js) is registered, which keeps the
// page's files and serves them when the server cannot be reached. Registered after the load, so that the files
// the page has just fetched are in the browser's cache, where the worker takes them from.
// Where service workers are missing or refused (a page opened from a file, some private windows), the page runs
// as it does online, only not offline: nothing to say about it on the page.
// A block of its own, so that its names stay out of the module's loader that follows it.
{
  const WORKER_URL = new URL('sw.js', document.currentScript.src);

  if ('serviceWorker' in navigator)
    addEventListener('load', () => navigator.serviceWorker.register(WORKER_URL).catch(() => {}));
}

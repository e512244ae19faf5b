// The page's account of a module that cannot run: whatever stops it (no WebAssembly, a module that cannot be
// fetched or compiled, a run that aborts) ends in one line on the page naming why, not only in the console.
// The module is fetched here, by the same request as the page's preload, so that the preloaded bytes are used.
// A block of its own, so that its names stay out of the module's loader that follows it.
{
  const MODULE_URL = new URL('attractor.wasm', document.currentScript.src);

  const fail = (why) => {
    const line = document.getElementById('failed');
    if (line.textContent)
      return;
    document.getElementById('screen').hidden = true;
    line.textContent = `The animation cannot run: ${why}.`;
  };

  if (typeof WebAssembly !== 'object')
    fail('this browser runs no WebAssembly (it is missing or turned off)');

  // A page opened from a file has no server to fetch the module from, and browsers refuse to read it from the
  // disk for the page.
  const fetchFailed = (error) => (location.protocol === 'file:'
    ? 'the browser does not load the module of a page opened from a file; serve this folder with a web server ' +
      '(make serve-web) and open its address'
    : `${MODULE_URL.pathname} could not be fetched (${error.message})`);

  // The bytes are compiled whole rather than streamed, so that a server that gives .wasm files another type
  // still works; the module is small and compiles in a few milliseconds.
  Module.instantiateWasm = (imports, receiveInstance) => {
    fetch(MODULE_URL, { credentials: 'same-origin' })
      .catch((error) => Promise.reject(new Error(fetchFailed(error))))
      .then((response) => {
        if (!response.ok)
          throw new Error(`${MODULE_URL.pathname} could not be fetched (the server answered ${response.status} ` +
                          `${response.statusText})`);
        return response.arrayBuffer();
      })
      .then((bytes) => WebAssembly.instantiate(bytes, imports).catch((error) => {
        throw new Error(`${MODULE_URL.pathname} could not be compiled (${error.message})`);
      }))
      .then((result) => receiveInstance(result.instance))
      .catch((error) => fail(error.message));
    return {};
  };

  Module.onAbort = (what) => fail(`it stopped (${what})`);
}

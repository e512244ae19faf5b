// The page's side of the keyboard and of full screen, set up when the script loads, before the program runs.
// Keydowns are only counted (keyboard.cpp asks whether there has been one); the browser still handles them.
Module.keydowns = 0;
addEventListener('keydown', () => {
  Module.keydowns += 1;
});

// A click asks for full screen; a refusal leaves the page as it is, and leaving full screen changes nothing else.
addEventListener('click', () => {
  if (!document.fullscreenElement)
    document.documentElement.requestFullscreen().catch(() => {});
});

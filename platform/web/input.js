// The page's keyboard, taps and full screen, set up when the script loads, before the program runs.
// keyboard.cpp asks whether a keystroke is waiting: a key that would put a character in the DOS keyboard buffer,
// and a tap that stands in for one on a screen without a keyboard. The browser still handles every key.
// A block of its own, so that its names stay out of the module's loader that follows it.
{
  Module.keystrokes = 0;

  // Keys that put nothing in the buffer on their own: the modifiers and locks, under the names browsers give them
  // (Meta is OS in older Firefox, Super and Hyper on Linux), and a dead key, which waits for the key it accents.
  // Escape, Tab and the function keys do put a code there, so they end the run like any other key.
  const NOT_KEYSTROKES = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Fn',
                                  'FnLock', 'CapsLock', 'NumLock', 'ScrollLock', 'Symbol', 'SymbolLock', 'Dead']);

  addEventListener('keydown', (event) => {
    if (!NOT_KEYSTROKES.has(event.key))
      Module.keystrokes += 1;
  });

  // Absent on iPhone Safari, turned off in a frame that does not allow it.
  const fullScreenAvailable = () =>
    document.fullscreenEnabled === true && typeof document.documentElement.requestFullscreen === 'function';

  // A mouse click asks for full screen; a refusal leaves the page as it is, and leaving full screen changes nothing.
  // The click that follows a tap is the tap's, so the kind of pointer is taken from the press that began it.
  let pressedWith = 'mouse';
  addEventListener('pointerdown', (event) => {
    pressedWith = event.pointerType;
  });
  addEventListener('click', () => {
    if (pressedWith === 'mouse' && fullScreenAvailable() && !document.fullscreenElement)
      document.documentElement.requestFullscreen().catch(() => {});
  });

  // A tap (a finger or a pen) asks for full screen first, and in full screen ends the run as a key would; where
  // there is no full screen, or the browser refuses it, the tap ends the run at once. A tap is a pointerup, not a
  // pointercancel, which a swipe or a pinch ends in.
  addEventListener('pointerup', (event) => {
    if (event.pointerType === 'mouse' || !event.isPrimary)
      return;
    if (document.fullscreenElement || !fullScreenAvailable())
      Module.keystrokes += 1;
    else
      document.documentElement.requestFullscreen().catch(() => {
        Module.keystrokes += 1;
      });
  });
}

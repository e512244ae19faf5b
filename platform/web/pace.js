// The page's pace: one frame at most per animation frame and at most 60 a second, the refresh of the VGA mode
// the animation was made for, so that the figure moves at the same speed on a 60, 75, 120 or 144 Hz screen.
// Judged by the animation frames' own timestamps, the moments the browser means to show them.
const FRAME_PERIOD_MS = 1000 / 60;

// The deadline advances by exactly one period per frame shown, so a faster screen shows 60 a second on average
// (at 144 Hz a frame every 2 or 3 refreshes). It is set half a period before the refresh expected next, so a 60 Hz
// screen whose timestamps wander around 16.67 ms never has a frame skipped. A slower screen, or a page the
// browser stopped drawing for a while, leaves it behind; once more than a period behind it is set anew from the
// frame just shown, so that no burst of frames follows to catch up.
let deadline = -Infinity;

// Resolves in the first animation frame that is due.
Module.nextFrame = () => new Promise((resolve) => {
  const arrive = (now) => {
    if (now < deadline) {
      requestAnimationFrame(arrive);
      return;
    }
    deadline += FRAME_PERIOD_MS;
    if (deadline < now)
      deadline = now + FRAME_PERIOD_MS / 2;
    resolve();
  };
  requestAnimationFrame(arrive);
});

// The page's pace: one frame at most per animation frame and at most 60 a second, the refresh of the VGA mode
// the animation was made for, so that the figure moves at the same speed on a 60, 75, 120 or 144 Hz screen.
// Judged by the animation frames' own timestamps, the moments the browser means to show them.
// A block of its own, so that its names stay out of the module's loader that follows it.
{
  const FRAME_PERIOD_MS = 1000 / 60;

  // The deadline advances by exactly one period per frame shown, so a faster screen shows 60 a second on average
  // (at 144 Hz a frame every 2 or 3 refreshes), each in the first refresh at or after its deadline. It starts half
  // a period before the refresh expected next, so a 60 Hz screen whose timestamps wander around 16.67 ms has a
  // frame in every refresh. A slower screen, or a page the browser stopped drawing for a while, leaves it behind;
  // once it is more than a period behind, it is set anew from the frame just shown, so no burst of frames follows
  // to catch up. (A screen a little faster than 60 Hz gains on the deadline and, once in a while, has a refresh
  // without a new frame: that is what at most 60 a second means there.)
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
}

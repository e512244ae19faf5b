// The display a run draws on, chosen once at start-up, and how a run ends when it cannot go on.
#pragma once
#include "platform/shared/frame_display.h"

// Looks at standard output once, and tries the window where it may be used, before the animation
// starts: the image stream, else the window, else the terminal; null when there is nowhere to draw.
FrameDisplay* choose_display();

// Set by a display that can no longer show frames (its reader went away): the run ends like a key.
extern volatile bool display_gone;

// Ends the run at once with exit status 1 and one line on standard error: "attractor: <what>: <errno text>".
[[noreturn]] void fail_run(const char* what, int error_number);

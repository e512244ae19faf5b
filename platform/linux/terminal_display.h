// The terminal display (braille cells, or ASCII), when standard output is a terminal.
#pragma once
#include "platform/shared/frame_display.h"

// The terminal on standard output, at the pacer's most frames a second (a terminal tells no refresh). A
// terminal that hangs up ends the run like a key.
FrameDisplay& open_terminal_display();
// Safe inside a signal handler: while the screen is the run's and the job is in the foreground, one write
// of a prepared sequence that gives back the main screen, the cursor and the usual attributes.
void restore_terminal_from_signal();

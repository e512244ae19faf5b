// The terminal display (braille cells, or ASCII), when standard output is a terminal.
#pragma once
#include "animation/frame_buffer.h"

void terminal_enter();
void terminal_present(const FrameBuffer& frame);
void terminal_restore();
// Safe inside a signal handler: while the screen is the run's and the job is in the foreground, one write
// of a prepared sequence that gives back the main screen, the cursor and the usual attributes.
void restore_terminal_from_signal();

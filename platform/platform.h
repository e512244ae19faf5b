// The seam between the animation and the machine: the few services its loop calls, all from its one thread.
// Every platform folder implements each of them once; the build picks the folder.
#pragma once
#include <stdint.h>

struct FrameBuffer;

// First thing at start-up: take over the display, blank. Nothing is drawn before it.
void enter_graphics_mode();

// Once with the blank start-up frame, then once after each frame is drawn. The animation clears
// the buffer after it returns, so a display that wants the frame later must copy it.
void present_frame(const FrameBuffer& frame);

// After each presented frame: true ends the run. It must not read or remove the key, which stays
// for whatever runs next. A display may also answer true when it can no longer show frames.
bool key_waiting();

// Last thing at shutdown: give the display back as it was.
void restore_text_mode();

// Once at start-up, for the seed: calendar time in whole seconds since 1 January 1970, low 16 bits.
uint16_t clock_seconds();

// What the Linux platform's files tell each other: the display picked at start-up, the keyboard's
// terminal modes, and how a run ends when it cannot go on.
#pragma once
#include "animation/frame_buffer.h"

enum class Display {
    none,      // nowhere to draw
    stream,    // PBM images on a pipe or a regular file
    terminal,  // braille cells on a text terminal
};

// Looks at standard output once, before the animation starts.
Display choose_display();
// The display chosen for this run; present_frame and the others switch on it.
extern Display chosen_display;

// Standard input: when it is a terminal (and ours, in the foreground), single keystrokes without echo
// for the run. restore_keyboard puts the saved modes back without discarding pending input.
void prepare_keyboard();
void restore_keyboard();
// Safe inside a signal handler: only tcsetattr on the saved modes.
void restore_keyboard_from_signal();

// A break, SIGTERM or SIGHUP: put the terminal back, then die of the same signal.
void install_break_handlers();

// Set by a display that can no longer show frames (its reader went away): the run ends like a key.
extern volatile bool display_gone;

// Ends the run at once with exit status 1 and one line on standard error: "attractor: <what>: <errno text>".
[[noreturn]] void fail_run(const char* what, int error_number);

void stream_present(const FrameBuffer& frame);

// The terminal (terminal_display.cpp), when standard output is one.
void terminal_enter();
void terminal_present(const FrameBuffer& frame);
void terminal_restore();
// Safe inside a signal handler: while the terminal display is on, one write of a prepared sequence
// that gives back the main screen, the cursor and the usual attributes.
void restore_terminal_from_signal();

// The display picked at start-up, which every seam call switches on, and how a run ends when it cannot go on.
#pragma once

enum class Display {
    none,      // nowhere to draw
    stream,    // PBM images on a pipe, a stream socket or a regular file
    window,    // full screen on a graphical desktop
    terminal,  // braille cells on a text terminal
};

// Looks at standard output once, and tries the window where it may be used, before the animation starts.
Display choose_display();
// The display chosen for this run; present_frame and the others switch on it.
extern Display chosen_display;

// Set by a display that can no longer show frames (its reader went away): the run ends like a key.
extern volatile bool display_gone;

// Ends the run at once with exit status 1 and one line on standard error: "attractor: <what>: <errno text>".
[[noreturn]] void fail_run(const char* what, int error_number);

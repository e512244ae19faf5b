// The display each Windows run draws on, chosen by its main before the animation starts, and how a run
// ends when it cannot go on.
#pragma once

enum class Display {
    stream,  // PBM images on a pipe or a file (attractor.exe only)
    window,  // the program's own windows (platform/windows/screen_windows.h)
};

extern Display chosen_display;

// Set when the display can no longer show frames (the stream's reader went away, the windows were
// closed): the run ends like a key.
extern bool display_gone;

// Ends the run at once with exit status 1: the display given back, then "<what>: <the system's words>",
// or "<what>" alone when the system gave no error code.
[[noreturn]] void fail_run(const char* what, unsigned long error);

// How a Windows run ends when its display cannot go on. Each main chooses its display (the image stream,
// platform/windows/stream_output.h, or the windows, platform/windows/screen_windows.h) before the
// animation starts.
#pragma once

// Set when the display can no longer show frames (the stream's reader went away, the windows were
// closed): the run ends like a key.
extern volatile bool display_gone;

// Ends the run at once with exit status 1: the display given back, then "<what>: <the system's words>",
// or "<what>" alone when the system gave no error code.
[[noreturn]] void fail_run(const char* what, unsigned long error);

// The windows the frames are shown in: which there are, and what ends a run shown in them.
#pragma once
#include <windows.h>
#include "platform/shared/frame_display.h"

enum class WindowKind {
    full_screen,    // attractor.exe: the main monitor, ended by a key (ending_key.h) or by closing it
    every_monitor,  // the screen saver: a window on each monitor, ended by any key, a button or a move of the mouse
    preview,        // the screen saver's preview: a child of `parent`, ended when that goes
};

// Makes the windows, not yet shown; null, with the reason in GetLastError, when they cannot be made.
// Shown, they are black, with the pointer hidden over full-screen ones; their frames come one a refresh
// of the slowest monitor shown on, as platform/shared/pacer.h bounds them. Their messages are handled when the run asks
// whether it has ended, so a window is never drawn from two places at once.
FrameDisplay* open_windows(WindowKind kind, HWND parent = nullptr);

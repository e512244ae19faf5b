// The windows the frames are shown in: which there are, and what ends a run shown in them.
#pragma once
#include <windows.h>
#include "animation/frame_buffer.h"

enum class WindowKind {
    full_screen,    // attractor.exe: the main monitor, ended by a key (ending_key.h) or by closing it
    every_monitor,  // the screen saver: a window on each monitor, ended by any key, a button or a move of the mouse
    preview,        // the screen saver's preview: a child of `parent`, ended when that goes
};

// Makes the windows, not yet shown; false, with the reason in GetLastError, when they cannot be made.
bool open_windows(WindowKind kind, HWND parent = nullptr);
// Shows them black, with the pointer hidden over full-screen ones, and starts the frames' pace.
void show_windows();
// Waits for the next frame's time (one refresh of the slowest monitor shown on, at most 60 a second),
// then turns each window's picture into `frame`.
void draw_windows(const FrameBuffer& frame);
// Handles the windows' messages; true once something has ended the run.
bool windows_ended();
void close_windows();

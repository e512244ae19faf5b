// One window's picture: a bitmap of the window's size that the program scales the frames into itself
// (platform/shared/screen_changes.h), and from which each frame reaches the window in one copy.
#pragma once
#include <windows.h>
#include <cstdint>
#include "animation/frame_buffer.h"
#include "platform/shared/screen_changes.h"

struct Surface {
    HWND window;
    HDC memory;  // holds the bitmap
    HBITMAP bitmap, replaced;
    uint8_t* bits;  // one bit a pixel, top row first, leftmost pixel in the high bit; 1 is white
    int stride;
    bool redraw;  // the next frame is drawn whole
    ScreenLayout layout;
    FrameBuffer shown;  // what the bitmap shows
};

// A black bitmap of width x height for `window`; false when the system has none to give (GetLastError).
bool make_surface(Surface& surface, HWND window, int width, int height);
void free_surface(Surface& surface);

// Turns the bitmap into `frame` by inverting the changed pixels' cells, then copies the rectangle that
// bounds them to the window with one BitBlt: a compositor or a screenshot sees the whole frame or none
// of it, never part of two.
void draw_surface(Surface& surface, const FrameBuffer& frame);

// Copies `area` of the bitmap to the window, for WM_PAINT.
void paint_surface(const Surface& surface, HDC window_dc, const RECT& area);

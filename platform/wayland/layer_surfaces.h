// The screen saver's surfaces on a Wayland compositor's layer shell: one on every output (or one named
// output), all showing the same frames, each its own picture at its output's device resolution. An
// output that appears is covered at once; one that goes away is dropped.
#pragma once
#include <stddef.h>
#include "animation/frame_buffer.h"

enum class LayerRole {
    overlay,     // above every window and panel, with the keyboard: the screen saver, ended by any input
    background,  // beneath every window, no keyboard, the pointer kept: a live wallpaper, never ended by input
};

// Connects to $WAYLAND_DISPLAY and binds what the surfaces need; `output_name` (null: every output) must
// name an output there is. False with `failure` the one line to tell (no program name, no newline),
// and nothing left open, when no compositor answers, it has no layer shell, or there is no such output.
bool open_layer_surfaces(LayerRole role, const char* output_name, char* failure, size_t size);
// The surfaces made and committed, asking for their first configure.
void show_layer_surfaces();
// Draws `frame` on every output whose surface has taken the frame before, then waits for the next
// turn: at least one surface ready for a frame, at most 60 frames a second. While no output shows a
// surface (all off, or the wallpaper covered by opaque windows) it waits without a deadline.
void layer_present(const FrameBuffer& frame);
// The run is over: for the overlay any input on the surfaces; for both, the compositor closing a
// surface whose output is still there.
bool layer_surfaces_ended();
// The errno value that ended the connection; 0 while it holds.
int layer_connection_error();
// Safe to call again, and on a lost connection.
void close_layer_surfaces();

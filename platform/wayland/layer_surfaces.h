// The screen saver's surfaces on a Wayland compositor's layer shell: one on every output (or one named
// output), all showing the same frames, each its own picture at its output's device resolution. An
// output that appears is covered at once; one that goes away is dropped.
#pragma once
#include <stddef.h>
#include "platform/shared/frame_display.h"

enum class LayerRole {
    overlay,     // above every window and panel, with the keyboard: the screen saver, ended by any input
    background,  // beneath every window, no keyboard, the pointer kept: a live wallpaper, never ended by input
};

// What a program asks of the surfaces.
struct LayerRequest {
    LayerRole role;
    const char* output_name;  // must name an output there is; null: every output
    // The program's name: it names the surfaces to the compositor and starts the one line told on
    // standard error the first time more outputs are there than MOST_OUTPUTS
    // (platform/wayland/wayland_outputs.h), whose surfaces come as others go.
    const char* name_space;
    const char* without_layer_shell;  // said after the failure where the compositor has no layer shell; may be null
};

// Connects to $WAYLAND_DISPLAY and binds what the surfaces need. Null, with `failure` the one line to
// tell (no program name, no newline) and nothing left open, when no compositor answers, it has no layer
// shell, or there is no such output. A lost connection ends the run as
// platform/wayland/connection_loss.h says. Shown, every output has a surface; each frame is drawn on
// every output whose surface has taken the frame before, as platform/shared/pacer.h paces them, and
// while no output shows a surface (all off, or the wallpaper covered by opaque windows) none is. The run
// ends, for the overlay, on any input on the surfaces and when another client takes the keyboard from
// them, as a screen locker does, the way a deactivated saver ends; for both, when the compositor closes
// a surface whose output is still there.
FrameDisplay* open_layer_surfaces(const LayerRequest& request, char* failure, size_t size);

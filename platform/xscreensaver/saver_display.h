// The display seam (platform/platform.h) for the module: on X (the window xscreensaver gives it) or on
// a Wayland compositor's layer shell, as saver_options.h's on_wayland() decides.
#pragma once
#include "platform/xscreensaver/saver_options.h"

// Before the animation starts: the window or surfaces, and the pace.
void start_saver_display(const SaverOptions& options, bool wayland);

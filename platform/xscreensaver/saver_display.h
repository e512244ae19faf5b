// The display seam (platform/platform.h) for the module: frames drawn in its X window, paced.
#pragma once
#include "platform/xscreensaver/saver_options.h"

// Before the animation starts: the window, and the pace (the -delay, else one frame per refresh of the
// window's monitor, 60 a second where the server does not tell).
void start_saver_display(const SaverOptions& options);

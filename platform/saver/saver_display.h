// The saver's display, chosen once at start-up from its options (saver_options.h's on_wayland() picks the
// server): on X the window it is given, the root window or one of its own; on a Wayland compositor the
// overlay layer of every output (-overlay, the screen saver), their background layer (-root and no
// option, a live wallpaper), or a toplevel of its own (-window).
#pragma once
#include "platform/saver/saver_options.h"
#include "platform/shared/frame_display.h"

// The display, with its pace: on X the -delay, else one frame a refresh; on Wayland always the outputs'
// frame callbacks; both bounded as platform/shared/pacer.h says. One line and status 1 when there is none (no
// window, no compositor, no layer shell, no such output).
FrameDisplay& open_saver_display(const SaverOptions& options, bool wayland);

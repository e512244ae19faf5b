// The window display in a build without the X11 and Wayland libraries: it never opens, so the run falls back to the next display.
#include "platform/linux/window_display.h"

FrameDisplay* prepare_window()
{
    return nullptr;
}

const char* window_failure()
{
    return nullptr;
}

// The window display in a build without the X11 and Wayland libraries: it never opens, so the run falls back to the next display.
#include <cstdlib>
#include "platform/linux/window_display.h"

bool prepare_window()
{
    return false;
}

const char* window_failure()
{
    return nullptr;
}

// Unreachable in this build: chosen_display is never Display::window.
void show_window()
{
    std::abort();
}

void window_present(const FrameBuffer&)
{
    std::abort();
}

bool window_key_waiting()
{
    std::abort();
}

void close_window()
{
    std::abort();
}

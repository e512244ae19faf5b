// The window's Wayland connection, as SDL made it; SDL reports its loss as a request to quit.
#include "platform/linux/wayland_connection.h"
#include <unistd.h>
#include <SDL_syswm.h>
#include <wayland-client.h>
#include <cstdio>
#include <cstring>
#include "platform/linux/keyboard.h"

int wayland_connection_error(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return 0;
    return wl_display_get_error(info.info.wl.display);
}

void end_on_lost_wayland_connection(int error)
{
    restore_keyboard();
    std::fprintf(stderr, "attractor: lost the connection to the display (%s)\n", std::strerror(error));
    _exit(1);
}

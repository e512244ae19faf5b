// libwayland is SDL's, loaded by SDL only when its Wayland driver starts: it is looked up among the
// loaded libraries, so the program neither links it nor loads it anywhere else.
#include "platform/linux/wayland_connection.h"
#include <dlfcn.h>
#include <unistd.h>
#include <SDL_syswm.h>
#include <cstdio>
#include <cstring>
#include "platform/linux/keyboard.h"

namespace {

constexpr char LIBWAYLAND_CLIENT[] = "libwayland-client.so.0";

using GetError = int (*)(wl_display*);

}  // namespace

int wayland_connection_error(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND)
        return 0;
    void* library = dlopen(LIBWAYLAND_CLIENT, RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return 0;
    const auto get_error = reinterpret_cast<GetError>(dlsym(library, "wl_display_get_error"));
    const int error = get_error != nullptr ? get_error(info.info.wl.display) : 0;
    dlclose(library);
    return error;
}

void end_on_lost_wayland_connection(int error)
{
    restore_keyboard();
    std::fprintf(stderr, "attractor: lost the connection to the display (%s)\n", std::strerror(error));
    _exit(1);
}

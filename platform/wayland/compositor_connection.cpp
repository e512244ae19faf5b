// The connection to the compositor the environment names.
#include "platform/wayland/compositor_connection.h"
#include <cstdio>
#include <cstdlib>

wl_display* connect_to_compositor(char* failure, size_t size)
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    // An absolute path in WAYLAND_DISPLAY needs no runtime directory, so it goes on to the
    // connection attempt.
    if (name != nullptr && *name != '\0' && *name != '/' && (runtime_dir == nullptr || *runtime_dir == '\0')) {
        std::snprintf(failure, size, "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not");
        return nullptr;
    }
    // Null makes libwayland take the name from the environment itself.
    return wl_display_connect(nullptr);
}

// The layer surfaces (platform/wayland/layer_surfaces.h) for -root and -overlay; the program's window
// (platform/wayland/wayland_window.h) at 800 x 600 for -window, ended by any key as the X one is.
#include "platform/xscreensaver/wayland_saver_display.h"
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/wayland/layer_surfaces.h"
#include "platform/wayland/wayland_window.h"

namespace {

constexpr const char* NAME = "attractor-saver";
constexpr WindowShape OWN_WINDOW = {"attractor-saver", 800, 600, true};
constexpr int NO_KEY_FD = -1;  // standard input is no keyboard of the saver's
constexpr size_t LINE_SIZE = 512;

bool own_window = false;

[[noreturn]] void fail(const char* line)
{
    std::fprintf(stderr, "%s: %s\n", NAME, line);
    _exit(1);
}

bool is_set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

void start_wayland_saver_display(const SaverOptions& options)
{
    // libwayland would say so in a line of its own before failing: the saver's one line says it instead.
    if (std::getenv("WAYLAND_DISPLAY")[0] != '/' && !is_set("XDG_RUNTIME_DIR"))
        fail("WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not");
    char failure[LINE_SIZE] = "";
    own_window = options.target == Target::own;
    if (own_window) {
        if (!open_wayland_window(NO_KEY_FD, failure, sizeof failure, OWN_WINDOW))
            fail(*failure != '\0' ? failure : "cannot connect to the Wayland compositor");
        return;
    }
    const LayerRole role = options.target == Target::overlay ? LayerRole::overlay : LayerRole::background;
    if (!open_layer_surfaces(role, options.output_name.empty() ? nullptr : options.output_name.c_str(), failure, sizeof failure))
        fail(failure);
}

void show_wayland_saver()
{
    if (own_window)
        show_wayland_window();
    else
        show_layer_surfaces();
}

void wayland_saver_present(const FrameBuffer& frame)
{
    if (own_window)
        wayland_present(frame);
    else
        layer_present(frame);
}

bool wayland_saver_ended()
{
    const int error = own_window ? wayland_connection_error() : layer_connection_error();
    if (error != 0) {
        char line[LINE_SIZE];
        std::snprintf(line, sizeof line, "lost the connection to the Wayland compositor (%s)", std::strerror(error));
        fail(line);
    }
    return own_window ? wayland_window_ended() : layer_surfaces_ended();
}

void close_wayland_saver()
{
    if (own_window)
        close_wayland_window();
    else
        close_layer_surfaces();
}

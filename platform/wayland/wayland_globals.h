// The compositor's globals the window is made of, bound once; outputs and the seat are followed for
// the whole run, as they may come and go.
#pragma once
#include <stddef.h>
#include <wayland-client.h>
#include "fractional-scale-v1-client.h"
#include "viewporter-client.h"
#include "wlr-layer-shell-unstable-v1-client.h"
#include "xdg-shell-client.h"

// The viewporter, the fractional scale and the layer shell may be missing: the window is drawn at the outputs' integer
// scale without them.
struct WaylandGlobals {
    wl_compositor* compositor;
    wl_shm* shm;
    bool rgb565;  // among wl_shm's formats
    xdg_wm_base* wm_base;
    wp_viewporter* viewporter;
    wp_fractional_scale_manager_v1* fractional_scale;
    zwlr_layer_shell_v1* layer_shell;  // the screen saver's; null where the compositor has none
};

// The globals with what the compositor said about its outputs and seat. False, with `failure` naming
// what the compositor lacks and nothing bound, when it lacks one the window needs; or, with the
// connection's error left in `display`, `failure` naming it, when the connection fails before the
// compositor has answered (it died, or sent what is no Wayland).
bool bind_globals(wl_display* display, WaylandGlobals& globals, char* failure, size_t size);
// Safe to call again.
void destroy_globals(WaylandGlobals& globals);

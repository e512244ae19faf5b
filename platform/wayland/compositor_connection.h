// The connection to the compositor the environment names, for the window and the layer surfaces alike.
#pragma once
#include <stddef.h>
#include <wayland-client.h>

// Null when there is none. Where WAYLAND_DISPLAY names a socket relative to an unset XDG_RUNTIME_DIR,
// `failure` says so and no connection is tried (libwayland would log its own line first); otherwise
// `failure` is left as it was and errno tells why the connection failed.
wl_display* connect_to_compositor(char* failure, size_t size);

// The window's surface: its shell role, its size in device pixels and its pacing. A frame is drawn
// only when the compositor has taken the one before (its frame callback), so a surface it shows nowhere
// draws nothing; waits block on the connection and standard input, never spinning.
#include "platform/wayland/wayland_window.h"
#include <algorithm>
#include <cstdint>
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/wayland/compositor_connection.h"
#include "platform/wayland/connection_loss.h"
#include "platform/wayland/surface_drawing.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_wait.h"

namespace {

wl_display* display = nullptr;
WaylandGlobals globals;
xdg_surface* shell_surface = nullptr;
xdg_toplevel* toplevel = nullptr;
wp_fractional_scale_v1* fractional_scale = nullptr;
DrawnSurface drawn;
WindowShape shape;

int key_fd = -1;
bool woken_by_key = false;
bool closed = false;
int offered_width = 0, offered_height = 0;  // by the toplevel's configure, applied by the surface's

constexpr auto IGNORED = [](auto...) {};

void on_enter(void*, wl_surface*, wl_output* output)
{
    surface_entered(output, true);
}

void on_leave(void*, wl_surface*, wl_output* output)
{
    surface_entered(output, false);
}

const wl_surface_listener SURFACE_LISTENER = {on_enter, on_leave};

void on_toplevel_configure(void*, xdg_toplevel*, int32_t offered_w, int32_t offered_h, wl_array*)
{
    offered_width = offered_w;
    offered_height = offered_h;
}

void on_close(void*, xdg_toplevel*)
{
    closed = true;
}

const xdg_toplevel_listener TOPLEVEL_LISTENER = {on_toplevel_configure, on_close, IGNORED, IGNORED};

// A size of 0 leaves it to the client: the shape's own, or full screen, the output's.
void on_surface_configure(void*, xdg_surface* configured_surface, uint32_t serial)
{
    xdg_surface_ack_configure(configured_surface, serial);
    int new_width = offered_width, new_height = offered_height;
    if (new_width <= 0 || new_height <= 0) {
        new_width = shape.width;
        new_height = shape.height;
    }
    if ((new_width <= 0 || new_height <= 0) && !output_logical_size(new_width, new_height))
        return;
    drawn.width = new_width;
    drawn.height = new_height;
}

const xdg_surface_listener SHELL_SURFACE_LISTENER = {on_surface_configure};

void on_preferred_scale(void*, wp_fractional_scale_v1*, uint32_t scale)
{
    drawn.preferred_scale = static_cast<int>(std::min<uint32_t>(scale, INT32_MAX));
}

const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {on_preferred_scale};

void forget_state()
{
    forget_drawing(drawn);
    key_fd = -1;
    woken_by_key = closed = false;
    offered_width = offered_height = 0;
}

void close_window()
{
    if (display == nullptr)
        return;
    forget_drawing(drawn);
    if (fractional_scale != nullptr)
        wp_fractional_scale_v1_destroy(fractional_scale);
    if (drawn.viewport != nullptr)
        wp_viewport_destroy(drawn.viewport);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shell_surface);
    wl_surface_destroy(drawn.surface);
    destroy_globals(globals);
    wl_display_disconnect(display);
    display = nullptr;
    drawn.surface = nullptr;
    drawn.viewport = nullptr;
    shell_surface = nullptr;
    toplevel = nullptr;
    fractional_scale = nullptr;
    forget_state();
}

bool window_ended()
{
    return closed || (shape.any_key_ends ? any_key_pressed() : key_pressed());
}

class WaylandWindow final : public FrameDisplay {
public:
    // The first commit, without a buffer, asks for the configure that gives the size.
    void show() override
    {
        wl_surface_commit(drawn.surface);
        wl_display_flush(display);
    }

    bool ready() override
    {
        return ready_to_draw(drawn, output_scale());
    }

    void draw(const FrameBuffer& frame) override
    {
        DrawFault fault;
        if (!draw_surface(drawn, globals.shm, globals.rgb565 ? PixelFormat::rgb565 : PixelFormat::xrgb8888, output_scale(), frame, fault))
            end_for_fault(fault, shape.name, "the Wayland window");
    }

    bool wait(int64_t deadline) override
    {
        // The last wait ended for bytes on standard input, yet the run went on: they are no keys for it
        // (a terminal's, while the job is in the background), and would end every wait at once.
        if (woken_by_key)
            key_fd = -1;
        woken_by_key = wait_for_events(display, key_fd, deadline) == Woken::key;
        return !woken_by_key;
    }

    bool ended() override
    {
        if (display != nullptr)
            end_if_wayland_lost(wl_display_get_error(display));
        return window_ended();
    }

    void close() override
    {
        close_window();
    }
};

WaylandWindow window;

}  // namespace

FrameDisplay* open_wayland_window(int watched_fd, const WindowShape& window_shape, char* failure, size_t size)
{
    if (size > 0)
        failure[0] = '\0';
    forget_state();
    shape = window_shape;
    display = connect_to_compositor(failure, size);
    if (display == nullptr)
        return nullptr;
    if (!bind_globals(display, globals, failure, size)) {
        wl_display_disconnect(display);
        display = nullptr;
        return nullptr;
    }
    drawn.surface = wl_compositor_create_surface(globals.compositor);
    wl_surface_add_listener(drawn.surface, &SURFACE_LISTENER, nullptr);
    shell_surface = xdg_wm_base_get_xdg_surface(globals.wm_base, drawn.surface);
    xdg_surface_add_listener(shell_surface, &SHELL_SURFACE_LISTENER, nullptr);
    toplevel = xdg_surface_get_toplevel(shell_surface);
    xdg_toplevel_add_listener(toplevel, &TOPLEVEL_LISTENER, nullptr);
    xdg_toplevel_set_title(toplevel, shape.name);
    xdg_toplevel_set_app_id(toplevel, shape.name);
    if (shape.width <= 0 || shape.height <= 0)
        xdg_toplevel_set_fullscreen(toplevel, nullptr);
    if (globals.viewporter != nullptr && globals.fractional_scale != nullptr) {
        drawn.viewport = wp_viewporter_get_viewport(globals.viewporter, drawn.surface);
        fractional_scale = wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractional_scale, drawn.surface);
        wp_fractional_scale_v1_add_listener(fractional_scale, &FRACTIONAL_SCALE_LISTENER, nullptr);
    }
    key_fd = watched_fd;
    pace_to_refresh(0);
    return &window;
}

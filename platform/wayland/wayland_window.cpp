// The full-screen surface: its shell role, its size in device pixels and its pacing. A frame is drawn
// only when the compositor has taken the one before (its frame callback), so a surface it shows nowhere
// draws nothing; waits block on the connection and standard input, never spinning.
#include "platform/wayland/wayland_window.h"
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include "platform/monotonic_clock.h"
#include "platform/refresh_pacer.h"
#include "platform/wayland/damage_bands.h"
#include "platform/wayland/shm_buffers.h"
#include "platform/wayland/wayland_globals.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_wait.h"

namespace {

constexpr const char* NAME = "attractor";
constexpr int MOST_HZ = 60;
constexpr uint32_t BUFFER_SCALE_VERSION = 3;
constexpr uint32_t BUFFER_DAMAGE_VERSION = 4;
constexpr int64_t FRACTION_DENOMINATOR = 120;  // wp_fractional_scale_v1's scales are in 120ths
// No screen is wider; larger sizes from a compositor are not drawn.
constexpr int64_t MOST_DEVICE_PIXELS_ACROSS = 32767;

wl_display* display = nullptr;
WaylandGlobals globals;
wl_surface* surface = nullptr;
xdg_surface* shell_surface = nullptr;
xdg_toplevel* toplevel = nullptr;
wp_viewport* viewport = nullptr;
wp_fractional_scale_v1* fractional_scale = nullptr;
wl_callback* frame_callback = nullptr;

int key_fd = -1;
bool woken_by_key = false;
bool closed = false;
bool configured = false;
int width = 0, height = 0;                  // logical, as configured
int offered_width = 0, offered_height = 0;  // by the toplevel's configure, applied by the surface's
int preferred_scale = 0;                    // in 120ths; 0 until the compositor tells one
int buffer_scale = 1;
int destination_width = 0, destination_height = 0;

DamageHistory damage_history;

constexpr auto IGNORED = [](auto...) {};

void on_frame_done(void*, wl_callback* callback, uint32_t)
{
    wl_callback_destroy(callback);
    frame_callback = nullptr;
}

const wl_callback_listener FRAME_LISTENER = {on_frame_done};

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

// A size of 0 leaves it to the client: full screen, that is the output's.
void on_surface_configure(void*, xdg_surface* configured_surface, uint32_t serial)
{
    xdg_surface_ack_configure(configured_surface, serial);
    int new_width = offered_width, new_height = offered_height;
    if ((new_width <= 0 || new_height <= 0) && !output_logical_size(new_width, new_height))
        return;
    width = new_width;
    height = new_height;
    configured = true;
}

const xdg_surface_listener SHELL_SURFACE_LISTENER = {on_surface_configure};

void on_preferred_scale(void*, wp_fractional_scale_v1*, uint32_t scale)
{
    preferred_scale = static_cast<int>(scale);
}

const wp_fractional_scale_v1_listener FRACTIONAL_SCALE_LISTENER = {on_preferred_scale};

struct DeviceSize {
    int width, height, buffer_scale;
};

// At a fractional scale the buffer is the rounded device size and the viewport shows it on the logical
// size; at an integer one the buffer is a whole multiple of the logical size.
DeviceSize device_size()
{
    if (preferred_scale > 0 && viewport != nullptr)
        return {static_cast<int>((int64_t{width} * preferred_scale + FRACTION_DENOMINATOR / 2) / FRACTION_DENOMINATOR),
                static_cast<int>((int64_t{height} * preferred_scale + FRACTION_DENOMINATOR / 2) / FRACTION_DENOMINATOR), 1};
    const int scale = wl_surface_get_version(surface) >= BUFFER_SCALE_VERSION ? output_scale() : 1;
    return {width * scale, height * scale, scale};
}

// RGB565 where offered, for half the memory; both colours are exact in it.
PixelFormat pixel_format()
{
    return globals.rgb565 ? PixelFormat::rgb565 : PixelFormat::xrgb8888;
}

bool drawable(const DeviceSize& size)
{
    return size.width > 0 && size.height > 0 && size.width <= MOST_DEVICE_PIXELS_ACROSS && size.height <= MOST_DEVICE_PIXELS_ACROSS;
}

// Configured, the last frame taken, and a buffer to draw in: the old ones free, or new ones due.
bool ready_to_draw()
{
    if (!configured || frame_callback != nullptr)
        return false;
    const DeviceSize size = device_size();
    return !shm_buffers_are(size.width, size.height) || shm_buffer_free();
}

// Buffer damage needs wl_surface version 4; before it, all of the surface is damaged.
void damage(const FrameBuffer& frame, bool whole)
{
    DamageBands bands;
    damage_for_commit(damage_history, shm_layout(), frame, whole, bands);
    if (wl_surface_get_version(surface) < BUFFER_DAMAGE_VERSION)
        wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    else
        for (int i = 0; i < bands.count; ++i)
            wl_surface_damage_buffer(surface, bands.rects[i].x, bands.rects[i].y, bands.rects[i].width, bands.rects[i].height);
}

void draw(const FrameBuffer& frame)
{
    const DeviceSize size = device_size();
    if (!drawable(size))
        return;
    const bool whole = !shm_buffers_are(size.width, size.height);
    if (whole && !make_shm_buffers(globals.shm, pixel_format(), size.width, size.height))
        return;
    wl_buffer* buffer = draw_shm_buffer(frame);
    if (size.buffer_scale != buffer_scale && wl_surface_get_version(surface) >= BUFFER_SCALE_VERSION) {
        wl_surface_set_buffer_scale(surface, size.buffer_scale);
        buffer_scale = size.buffer_scale;
    }
    if (size.buffer_scale == 1 && viewport != nullptr && preferred_scale > 0 && (destination_width != width || destination_height != height)) {
        wp_viewport_set_destination(viewport, width, height);
        destination_width = width;
        destination_height = height;
    }
    wl_surface_attach(surface, buffer, 0, 0);
    damage(frame, whole);
    frame_callback = wl_surface_frame(surface);
    wl_callback_add_listener(frame_callback, &FRAME_LISTENER, nullptr);
    wl_surface_commit(surface);
}

// Until it is time to draw and the clock has passed `deadline`; false when the run is to end first (a
// key, a close, a lost connection).
bool wait_for_turn(int64_t deadline)
{
    for (;;) {
        if (wayland_window_ended() || wl_display_get_error(display) != 0)
            return false;
        const bool ready = ready_to_draw();
        if (ready && monotonic_now() >= deadline)
            return true;
        const Woken woken = wait_for_events(display, key_fd, ready ? deadline : NO_DEADLINE);
        if (woken == Woken::key)
            woken_by_key = true;
        if (woken == Woken::key || woken == Woken::lost)
            return false;
    }
}

void forget_state()
{
    frame_callback = nullptr;
    key_fd = -1;
    woken_by_key = closed = configured = false;
    width = height = offered_width = offered_height = 0;
    preferred_scale = 0;
    buffer_scale = 1;
    destination_width = destination_height = 0;
    forget_damage(damage_history);
}

// A relative socket name is looked for in XDG_RUNTIME_DIR.
void explain_connection_failure(char* failure, size_t size)
{
    const char* name = std::getenv("WAYLAND_DISPLAY");
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (name != nullptr && *name != '\0' && *name != '/' && (runtime_dir == nullptr || *runtime_dir == '\0'))
        std::snprintf(failure, size, "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not");
}

}  // namespace

bool open_wayland_window(int watched_fd, char* failure, size_t size)
{
    if (size > 0)
        failure[0] = '\0';
    forget_state();
    display = wl_display_connect(nullptr);
    if (display == nullptr) {
        explain_connection_failure(failure, size);
        return false;
    }
    if (!bind_globals(display, globals, failure, size)) {
        wl_display_disconnect(display);
        display = nullptr;
        return false;
    }
    surface = wl_compositor_create_surface(globals.compositor);
    wl_surface_add_listener(surface, &SURFACE_LISTENER, nullptr);
    shell_surface = xdg_wm_base_get_xdg_surface(globals.wm_base, surface);
    xdg_surface_add_listener(shell_surface, &SHELL_SURFACE_LISTENER, nullptr);
    toplevel = xdg_surface_get_toplevel(shell_surface);
    xdg_toplevel_add_listener(toplevel, &TOPLEVEL_LISTENER, nullptr);
    xdg_toplevel_set_title(toplevel, NAME);
    xdg_toplevel_set_app_id(toplevel, NAME);
    xdg_toplevel_set_fullscreen(toplevel, nullptr);
    if (globals.viewporter != nullptr && globals.fractional_scale != nullptr) {
        viewport = wp_viewporter_get_viewport(globals.viewporter, surface);
        fractional_scale = wp_fractional_scale_manager_v1_get_fractional_scale(globals.fractional_scale, surface);
        wp_fractional_scale_v1_add_listener(fractional_scale, &FRACTIONAL_SCALE_LISTENER, nullptr);
    }
    key_fd = watched_fd;
    start_refresh_pacer(MOST_HZ);
    return true;
}

// The first commit, without a buffer, asks for the configure that gives the size.
void show_wayland_window()
{
    wl_surface_commit(surface);
    wl_display_flush(display);
}

void wayland_present(const FrameBuffer& frame)
{
    // The last wait ended for bytes on standard input, yet the run goes on: they are no keys for it (a
    // terminal's, while the job is in the background), and would end every wait at once.
    if (woken_by_key)
        key_fd = -1;
    woken_by_key = false;
    if (!wait_for_turn(0))
        return;
    draw(frame);
    wait_for_turn(pace_deadline());
}

bool wayland_window_ended()
{
    return closed || key_pressed();
}

int wayland_connection_error()
{
    return display != nullptr ? wl_display_get_error(display) : 0;
}

void close_wayland_window()
{
    if (display == nullptr)
        return;
    if (frame_callback != nullptr)
        wl_callback_destroy(frame_callback);
    if (fractional_scale != nullptr)
        wp_fractional_scale_v1_destroy(fractional_scale);
    if (viewport != nullptr)
        wp_viewport_destroy(viewport);
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shell_surface);
    wl_surface_destroy(surface);
    destroy_shm_buffers();
    destroy_globals(globals);
    wl_display_disconnect(display);
    display = nullptr;
    surface = nullptr;
    shell_surface = nullptr;
    toplevel = nullptr;
    viewport = nullptr;
    fractional_scale = nullptr;
    forget_state();
}

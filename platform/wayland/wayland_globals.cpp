// Version 4 of wl_compositor where offered, for damage in buffer pixels; the shell answers the
// compositor's pings, so it never takes the window for a hung one.
#include "platform/wayland/wayland_globals.h"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_outputs.h"

namespace {

constexpr uint32_t BUFFER_DAMAGE_VERSION = 4;
// Version 3 has the shell's destroy request; the surfaces need nothing later.
constexpr uint32_t LAYER_SHELL_VERSION = 3;

wl_registry* registry = nullptr;

void on_ping(void*, xdg_wm_base* wm_base, uint32_t serial)
{
    xdg_wm_base_pong(wm_base, serial);
}

const xdg_wm_base_listener WM_BASE_LISTENER = {on_ping};

// The formats come as the bound wl_shm's events, within the round trip after the bind, before any buffer.
void on_format(void* data, wl_shm*, uint32_t format)
{
    if (format == WL_SHM_FORMAT_RGB565)
        static_cast<WaylandGlobals*>(data)->rgb565 = true;
}

const wl_shm_listener SHM_LISTENER = {on_format};

template <typename Proxy>
void bind_once(Proxy*& proxy, uint32_t name, const wl_interface& interface, uint32_t version)
{
    if (proxy == nullptr)
        proxy = static_cast<Proxy*>(wl_registry_bind(registry, name, &interface, version));
}

void on_global(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version)
{
    auto& globals = *static_cast<WaylandGlobals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        bind_once(globals.compositor, name, wl_compositor_interface, std::min(version, BUFFER_DAMAGE_VERSION));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0 && globals.shm == nullptr) {
        globals.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
        wl_shm_add_listener(globals.shm, &SHM_LISTENER, &globals);
    } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && globals.wm_base == nullptr) {
        globals.wm_base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
        xdg_wm_base_add_listener(globals.wm_base, &WM_BASE_LISTENER, nullptr);
    } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0)
        bind_once(globals.viewporter, name, wp_viewporter_interface, 1);
    else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0)
        bind_once(globals.fractional_scale, name, wp_fractional_scale_manager_v1_interface, 1);
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        bind_once(globals.layer_shell, name, zwlr_layer_shell_v1_interface, std::min(version, LAYER_SHELL_VERSION));
    else if (std::strcmp(interface, wl_output_interface.name) == 0)
        add_output(registry, name, version);
    else if (std::strcmp(interface, wl_seat_interface.name) == 0)
        add_seat(registry, name, version);
}

void on_global_gone(void*, wl_registry*, uint32_t name)
{
    if (!remove_output(name))
        remove_seat(name);
}

const wl_registry_listener REGISTRY_LISTENER = {on_global, on_global_gone};

const char* missing(const WaylandGlobals& globals)
{
    if (globals.compositor == nullptr)
        return "wl_compositor";
    if (globals.shm == nullptr)
        return "wl_shm";
    if (globals.wm_base == nullptr)
        return "xdg_wm_base";
    return nullptr;
}

// libwayland's errors for bytes that are no message of the interfaces it knows.
bool unreadable(int error)
{
    return error == EFAULT || error == EINVAL;
}

}  // namespace

bool bind_globals(wl_display* display, WaylandGlobals& globals, char* failure, size_t size)
{
    globals = {};
    registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &REGISTRY_LISTENER, &globals);
    // The second round trip brings the outputs' properties and the seat's devices.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        const char* socket = std::getenv("WAYLAND_DISPLAY");
        const int error = wl_display_get_error(display);
        std::snprintf(failure, size, "the connection to the Wayland compositor %s failed before it answered (%s)",
                      socket != nullptr ? socket : "", unreadable(error) ? "it sent what is no Wayland message" : std::strerror(error));
        destroy_globals(globals);
        return false;
    }
    if (const char* lacking = missing(globals)) {
        std::snprintf(failure, size, "the compositor has no %s", lacking);
        destroy_globals(globals);
        return false;
    }
    return true;
}

void destroy_globals(WaylandGlobals& globals)
{
    destroy_input();
    destroy_outputs();
    if (globals.layer_shell != nullptr) {
        if (zwlr_layer_shell_v1_get_version(globals.layer_shell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
            zwlr_layer_shell_v1_destroy(globals.layer_shell);
        else
            wl_proxy_destroy(reinterpret_cast<wl_proxy*>(globals.layer_shell));
    }
    if (globals.fractional_scale != nullptr)
        wp_fractional_scale_manager_v1_destroy(globals.fractional_scale);
    if (globals.viewporter != nullptr)
        wp_viewporter_destroy(globals.viewporter);
    if (globals.wm_base != nullptr)
        xdg_wm_base_destroy(globals.wm_base);
    if (globals.shm != nullptr)
        wl_shm_destroy(globals.shm);
    if (globals.compositor != nullptr)
        wl_compositor_destroy(globals.compositor);
    if (registry != nullptr)
        wl_registry_destroy(registry);
    globals = {};
    registry = nullptr;
}

// The scripted compositor (scripted_compositor.h). One dispatcher serves every object: it makes the
// objects a request creates, closes the descriptors it is handed, and acts only on the few requests
// that matter here; every other request is taken and ignored, as the clients expect nothing back.
#include "tests/support/scripted_compositor.h"
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include "fractional-scale-v1-server.h"
#include "viewporter-server.h"
#include "wlr-layer-shell-unstable-v1-server.h"
#include "xdg-shell-server.h"

namespace {

constexpr int COMPOSITOR_VERSION = 4;
constexpr int OUTPUT_VERSION = 4;
constexpr int LAYER_SHELL_VERSION = 3;
constexpr int OUTPUT_WIDTH = 1280, OUTPUT_HEIGHT = 960, REFRESH_MHZ = 60000;  // the mode, in device pixels
constexpr int TICK_MS = 20;  // how often the thread looks whether it is to stop

struct Surface {
    uint32_t xdg_surface = 0, toplevel = 0, layer_surface = 0;  // its role's objects, by id
    bool configured = false;
    uint32_t attached = 0;  // the buffer of the next commit, by id
    std::vector<uint32_t> frame_callbacks;
};

struct Size {
    int32_t width, height;
};

}  // namespace

struct ScriptedCompositor::Server {
    ScriptedSettings settings{};
    wl_display* display = nullptr;
    int listener = -1;
    std::atomic<bool> stopping = false;
    std::thread thread;
    uint32_t serial = 0;
    // The server thread's alone.
    std::map<wl_resource*, Surface> surfaces;
    std::map<wl_resource*, Size> buffers;
    mutable std::mutex committed_mutex;
    std::vector<std::string> committed;

    struct Global {
        Server* server;
        const wl_interface* interface;
    };
    std::vector<Global> globals;
};

namespace {

using Server = ScriptedCompositor::Server;

int dispatch(const void*, void* target, uint32_t opcode, const wl_message* message, wl_argument* arguments);

void forget(wl_resource* resource)
{
    auto* server = static_cast<Server*>(wl_resource_get_user_data(resource));
    server->surfaces.erase(resource);
    server->buffers.erase(resource);
}

wl_resource* made(wl_client* client, const wl_interface* interface, int version, uint32_t id, Server* server)
{
    wl_resource* resource = wl_resource_create(client, interface, version, id);
    if (resource != nullptr)
        wl_resource_set_dispatcher(resource, dispatch, nullptr, server, forget);
    return resource;
}

void record(Server& server, const Size& size)
{
    const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    const std::lock_guard<std::mutex> lock(server.committed_mutex);
    for (const std::string& seen : server.committed)
        if (seen == text)
            return;
    server.committed.push_back(text);
}

// The first commit, without a buffer, asks for the configure; later ones show their buffer at once.
void commit(Server& server, wl_client* client, Surface& surface)
{
    const ScriptedSettings& settings = server.settings;
    if (!surface.configured) {
        if (wl_resource* toplevel = wl_client_get_object(client, surface.toplevel)) {
            wl_array states;
            wl_array_init(&states);
            xdg_toplevel_send_configure(toplevel, settings.width, settings.height, &states);
            wl_array_release(&states);
            if (wl_resource* shell_surface = wl_client_get_object(client, surface.xdg_surface))
                xdg_surface_send_configure(shell_surface, ++server.serial);
            surface.configured = true;
        } else if (wl_resource* layer = wl_client_get_object(client, surface.layer_surface)) {
            zwlr_layer_surface_v1_send_configure(layer, ++server.serial, static_cast<uint32_t>(settings.width), static_cast<uint32_t>(settings.height));
            surface.configured = true;
        }
    }
    if (surface.attached != 0)
        if (wl_resource* buffer = wl_client_get_object(client, surface.attached)) {
            const auto found = server.buffers.find(buffer);
            if (found != server.buffers.end())
                record(server, found->second);
            wl_buffer_send_release(buffer);
        }
    surface.attached = 0;
    for (const uint32_t id : surface.frame_callbacks)
        if (wl_resource* callback = wl_client_get_object(client, id)) {
            wl_callback_send_done(callback, 0);
            wl_resource_destroy(callback);
        }
    surface.frame_callbacks.clear();
}

Surface* surface_of(Server& server, wl_resource* resource)
{
    const auto found = server.surfaces.find(resource);
    return found != server.surfaces.end() ? &found->second : nullptr;
}

int dispatch(const void*, void* target, uint32_t, const wl_message* message, wl_argument* arguments)
{
    auto* resource = static_cast<wl_resource*>(target);
    auto* server = static_cast<Server*>(wl_resource_get_user_data(resource));
    wl_client* client = wl_resource_get_client(resource);
    const std::string request = std::string(wl_resource_get_class(resource)) + "." + message->name;
    wl_resource* created = nullptr;
    int at = 0;
    for (const char* type = message->signature; *type != '\0'; ++type) {
        if (std::isdigit(static_cast<unsigned char>(*type)) != 0 || *type == '?')
            continue;
        if (*type == 'n')
            created = made(client, message->types[at], wl_resource_get_version(resource), arguments[at].n, server);
        else if (*type == 'h')
            close(arguments[at].h);
        ++at;
    }
    const auto object = [&](int index) { return reinterpret_cast<wl_resource*>(arguments[index].o); };
    if (request == "wl_compositor.create_surface" && created != nullptr)
        server->surfaces[created] = {};
    else if (request == "wl_shm_pool.create_buffer" && created != nullptr)
        server->buffers[created] = {arguments[2].i, arguments[3].i};
    else if (request == "xdg_wm_base.get_xdg_surface" && created != nullptr) {
        if (Surface* surface = surface_of(*server, object(1)))
            surface->xdg_surface = wl_resource_get_id(created);
    } else if (request == "xdg_surface.get_toplevel" && created != nullptr) {
        for (auto& [surface_resource, surface] : server->surfaces)
            if (surface.xdg_surface == wl_resource_get_id(resource) && wl_resource_get_client(surface_resource) == client)
                surface.toplevel = wl_resource_get_id(created);
    } else if (request == "zwlr_layer_shell_v1.get_layer_surface" && created != nullptr) {
        if (Surface* surface = surface_of(*server, object(1)))
            surface->layer_surface = wl_resource_get_id(created);
    } else if (request == "wp_fractional_scale_manager_v1.get_fractional_scale" && created != nullptr)
        wp_fractional_scale_v1_send_preferred_scale(created, server->settings.preferred_scale);
    else if (Surface* surface = surface_of(*server, resource)) {
        if (request == "wl_surface.attach")
            surface->attached = arguments[0].o != nullptr ? wl_resource_get_id(object(0)) : 0;
        else if (request == "wl_surface.frame" && created != nullptr)
            surface->frame_callbacks.push_back(wl_resource_get_id(created));
        else if (request == "wl_surface.commit")
            commit(*server, client, *surface);
    }
    if (std::strcmp(message->name, "destroy") == 0 || std::strcmp(message->name, "release") == 0)
        wl_resource_destroy(resource);
    return 0;
}

void bind(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    const auto* global = static_cast<const Server::Global*>(data);
    wl_resource* resource = made(client, global->interface, static_cast<int>(version), id, global->server);
    if (resource == nullptr)
        return;
    if (global->interface == &wl_shm_interface) {
        wl_shm_send_format(resource, WL_SHM_FORMAT_ARGB8888);
        wl_shm_send_format(resource, WL_SHM_FORMAT_XRGB8888);
    } else if (global->interface == &wl_output_interface) {
        wl_output_send_mode(resource, WL_OUTPUT_MODE_CURRENT, OUTPUT_WIDTH, OUTPUT_HEIGHT, REFRESH_MHZ);
        wl_output_send_scale(resource, global->server->settings.output_scale);
        if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
            wl_output_send_name(resource, SCRIPTED_OUTPUT);
        wl_output_send_done(resource);
    }
}

// A listening socket at `path`; -1 when none can be made.
int listen_at(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 4) != 0)) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

ScriptedCompositor::ScriptedCompositor(const std::string& runtime_dir, const std::string& name, const ScriptedSettings& settings)
    : server(std::make_unique<Server>())
{
    server->settings = settings;
    server->listener = listen_at(runtime_dir + "/" + name);
    if (server->listener < 0)
        return;
    server->display = wl_display_create();
    if (wl_display_add_socket_fd(server->display, server->listener) != 0) {
        close(server->listener);
        server->listener = -1;
        return;
    }
    struct Offered {
        const wl_interface* interface;
        int version;
    };
    std::vector<Offered> offered = {{&wl_compositor_interface, COMPOSITOR_VERSION},   {&wl_shm_interface, 1},
                                    {&xdg_wm_base_interface, 1},                      {&zwlr_layer_shell_v1_interface, LAYER_SHELL_VERSION},
                                    {&wl_output_interface, OUTPUT_VERSION}};
    if (settings.preferred_scale > 0) {
        offered.push_back({&wp_viewporter_interface, 1});
        offered.push_back({&wp_fractional_scale_manager_v1_interface, 1});
    }
    server->globals.reserve(offered.size());
    for (const Offered& global : offered) {
        server->globals.push_back({server.get(), global.interface});
        wl_global_create(server->display, global.interface, global.version, &server->globals.back(), bind);
    }
    server->thread = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(server->display);
        while (!server->stopping) {
            wl_event_loop_dispatch(loop, TICK_MS);
            wl_display_flush_clients(server->display);
        }
    });
}

ScriptedCompositor::~ScriptedCompositor()
{
    if (server->thread.joinable()) {
        server->stopping = true;
        server->thread.join();
    }
    if (server->display != nullptr) {
        wl_display_destroy_clients(server->display);
        wl_display_destroy(server->display);
    }
}

bool ScriptedCompositor::listening() const
{
    return server->listener >= 0;
}

std::vector<std::string> ScriptedCompositor::committed() const
{
    const std::lock_guard<std::mutex> lock(server->committed_mutex);
    return server->committed;
}

// The test's own compositor of one output; see output_server.h. Apart from the client's code, as the
// server's protocol header and the client's cannot share a translation unit.
#include "tests/unit/output_server.h"
#include <sys/socket.h>
#include <unistd.h>
#include <wayland-server.h>
#include <atomic>
#include <thread>

namespace {

constexpr int OUTPUT_VERSION = 4;
constexpr int MODE_WIDTH = 1280, MODE_HEIGHT = 960, REFRESH_MHZ = 60000, SCALE = 2;
constexpr int TICK_MS = 20;  // how often the thread looks whether it is to stop

// Runs in the server's thread when the client binds the global. `data` is the address of
// OutputServer::name, so the string has to outlive the display.
void bind_output(wl_client* client, void* data, uint32_t version, uint32_t id)
{
    wl_resource* output = wl_resource_create(client, &wl_output_interface, static_cast<int>(version), id);
    const auto* name = static_cast<const std::string*>(data);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT, MODE_WIDTH, MODE_HEIGHT, REFRESH_MHZ);
    wl_output_send_scale(output, SCALE);
    // A client bound below version 4 must not be sent this event, which its version lacks.
    if (version >= WL_OUTPUT_NAME_SINCE_VERSION)
        wl_output_send_name(output, name->c_str());
    wl_output_send_done(output);
}

}  // namespace

struct OutputServer {
    std::string name;
    wl_display* display = nullptr;
    // Set by the thread that stops the server, read by the server's own.
    std::atomic<bool> stopping = false;
    std::thread thread;
};

OutputServer* start_output_server(const std::string& output_name, int& client_fd)
{
    int pair[2];
    // On failure `client_fd` stays as it was, and the null result may still go to
    // stop_output_server.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return nullptr;
    auto* server = new OutputServer;
    server->name = output_name;
    server->display = wl_display_create();
    wl_global_create(server->display, &wl_output_interface, OUTPUT_VERSION, &server->name, bind_output);
    wl_client_create(server->display, pair[1]);
    client_fd = pair[0];
    // Started last: from here until the join only this thread touches the display, which
    // libwayland does not guard against concurrent use.
    server->thread = std::thread([server] {
        wl_event_loop* loop = wl_display_get_event_loop(server->display);
        while (!server->stopping) {
            wl_event_loop_dispatch(loop, TICK_MS);
            // What bind_output sends sits in the client's buffer until flushed.
            wl_display_flush_clients(server->display);
        }
    });
    return server;
}

void stop_output_server(OutputServer* server)
{
    if (server == nullptr)
        return;
    server->stopping = true;
    // Joined first, so nothing is dispatching during the teardown; the clients go next, as
    // wl_display_destroy does not destroy them.
    server->thread.join();
    wl_display_destroy_clients(server->display);
    wl_display_destroy(server->display);
    delete server;
}

// A compositor of the test's own, in a thread of the test: it offers one wl_output global of version 4
// that tells a mode, a scale and a name, for the client's outputs to be read without a real compositor.
#pragma once
#include <string>

struct OutputServer;

// Serves the client end of a socket pair it makes; the other end, for wl_display_connect_to_fd, in `client_fd`.
OutputServer* start_output_server(const std::string& output_name, int& client_fd);
void stop_output_server(OutputServer* server);

// The lines and the exit, kept for the Wayland displays of both programs.
#include "platform/wayland/connection_loss.h"
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t LINE_SIZE = 512;
const char* lost_line = "lost the connection to the Wayland compositor";
void (*cleanup)() = nullptr;

}  // namespace

// Only the pointer is kept, so the text must stay valid until the run ends.
void watch_wayland_loss(const char* line, void (*before_exit)())
{
    lost_line = line;
    cleanup = before_exit;
}

void end_if_wayland_lost(int error)
{
    if (error == 0)
        return;
    // A longer line is cut to 511 characters.
    char line[LINE_SIZE];
    std::snprintf(line, sizeof line, "%s (%s)", lost_line, std::strerror(error));
    end_wayland_run(line);
}

void end_wayland_run(const char* line)
{
    if (cleanup != nullptr)
        cleanup();
    std::fprintf(stderr, "%s\n", line);
    std::fflush(stderr);
    // _exit runs no atexit handlers or static destructors, so needed cleanup belongs in
    // `before_exit`.
    _exit(1);
}

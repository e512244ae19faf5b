// The line and the exit, kept for the Wayland displays of both programs.
#include "platform/wayland/connection_loss.h"
#include <unistd.h>
#include <cstdio>
#include <cstring>

namespace {

const char* lost_line = "lost the connection to the Wayland compositor";
void (*cleanup)() = nullptr;

}  // namespace

void watch_wayland_loss(const char* line, void (*before_exit)())
{
    lost_line = line;
    cleanup = before_exit;
}

void end_if_wayland_lost(int error)
{
    if (error == 0)
        return;
    if (cleanup != nullptr)
        cleanup();
    std::fprintf(stderr, "%s (%s)\n", lost_line, std::strerror(error));
    std::fflush(stderr);
    _exit(1);
}

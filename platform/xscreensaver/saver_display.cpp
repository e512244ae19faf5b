// Each seam call goes to the display chosen at start.
#include "platform/xscreensaver/saver_display.h"
#include "platform/platform.h"
#include "platform/xscreensaver/wayland_saver_display.h"
#include "platform/xscreensaver/x11_saver_display.h"

namespace {

bool wayland = false;

}  // namespace

void start_saver_display(const SaverOptions& options, bool on_wayland)
{
    wayland = on_wayland;
    if (wayland)
        start_wayland_saver_display(options);
    else
        start_x11_saver_display(options);
}

void enter_graphics_mode()
{
    if (wayland)
        show_wayland_saver();
    else
        show_x11_saver();
}

void present_frame(const FrameBuffer& frame)
{
    if (wayland)
        wayland_saver_present(frame);
    else
        x11_saver_present(frame);
}

bool key_waiting()
{
    return wayland ? wayland_saver_ended() : x11_saver_ended();
}

void restore_text_mode()
{
    if (wayland)
        close_wayland_saver();
    else
        close_x11_saver();
}

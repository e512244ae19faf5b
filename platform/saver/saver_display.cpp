// What the saver's options mean for the X11 and Wayland displays, handed down as plain values: the
// window to draw in, the pace, the surfaces' layer and output, and the saver's name in its lines.
#include "platform/saver/saver_display.h"
#include <unistd.h>
#include <wayland-client.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include "platform/wayland/connection_loss.h"
#include "platform/wayland/layer_surfaces.h"
#include "platform/wayland/wayland_window.h"
#include "platform/x11/x11_saver_display.h"

namespace {

constexpr char NAME[] = "attractor-saver";
constexpr WindowShape OWN_WINDOW = {NAME, 800, 600, true};
constexpr int NO_KEY_FD = -1;  // standard input is no keyboard of the saver's
constexpr size_t LINE_SIZE = 512;
constexpr int64_t NANOSECONDS_PER_MICROSECOND = 1000;

[[noreturn]] void fail(const std::string& line)
{
    std::fprintf(stderr, "%s: %s\n", NAME, line.c_str());
    std::exit(1);
}

// -window-id, else $XSCREENSAVER_WINDOW, else 0 for the root window.
unsigned long given_window(const SaverOptions& options)
{
    if (options.target == Target::window_id)
        return options.window_id;
    const char* variable = std::getenv("XSCREENSAVER_WINDOW");
    if (variable == nullptr || *variable == '\0')
        return 0;
    unsigned long id = 0;
    if (!parse_window_id(variable, id))
        fail(std::string("XSCREENSAVER_WINDOW is not a window id: ") + variable);
    return id;
}

FrameDisplay& open_on_x11(const SaverOptions& options)
{
    const bool own = options.target == Target::own;
    const X11SaverTarget target = {
        NAME,
        options.display_name.empty() ? nullptr : options.display_name.c_str(),
        own ? 0 : given_window(options),
        own,
        options.delay_microseconds >= 0 ? options.delay_microseconds * NANOSECONDS_PER_MICROSECOND : -1,
    };
    return open_x11_saver(target);
}

FrameDisplay& open_on_wayland(const SaverOptions& options)
{
    watch_wayland_loss("attractor-saver: lost the connection to the Wayland compositor", nullptr);
    // libwayland's own lines (a message it cannot read) come before the connection fails, which the
    // saver's one line tells.
    wl_log_set_handler_client([](const char*, va_list) {});
    char failure[LINE_SIZE] = "";
    FrameDisplay* display = nullptr;
    if (options.target == Target::own) {
        display = open_wayland_window(NO_KEY_FD, OWN_WINDOW, failure, sizeof failure);
        if (display == nullptr)
            fail(*failure != '\0' ? failure : "cannot connect to the Wayland compositor");
    } else {
        const LayerRequest request = {
            options.target == Target::overlay ? LayerRole::overlay : LayerRole::background,
            options.output_name.empty() ? nullptr : options.output_name.c_str(),
            NAME,
            "attractor itself runs full screen here",
        };
        display = open_layer_surfaces(request, failure, sizeof failure);
        if (display == nullptr)
            fail(failure);
    }
    return *display;
}

}  // namespace

FrameDisplay& open_saver_display(const SaverOptions& options, bool wayland)
{
    return wayland ? open_on_wayland(options) : open_on_x11(options);
}

// attractor-saver: the animation as a screen saver: an X module, drawn in the window a screen saver
// daemon (xscreensaver, a locker) gives it, and on Wayland compositors with a layer shell a screen saver
// and a live wallpaper of their own.
#include <cstdio>
#include <cstdlib>
#include <string>
#include "animation/animation.h"
#include "platform/saver/end_on_signals.h"
#include "platform/saver/saver_display.h"
#include "platform/saver/saver_options.h"

int main(int argc, char** argv)
{
    end_on_signals();
    SaverOptions options;
    std::string fault;
    bool usage = false;
    if (!parse_options(argc, argv, options, fault, usage)) {
        std::fprintf(stderr, "attractor-saver: %s%s%s\n", fault.c_str(), usage ? "; " : "", usage ? USAGE : "");
        return 1;
    }
    if (options.help) {
        std::fprintf(stderr, "%s\n", USAGE);
        return 0;
    }
    const bool wayland = on_wayland(options, std::getenv("WAYLAND_DISPLAY"), std::getenv("XSCREENSAVER_WINDOW"));
    if (!wayland && !options.output_name.empty()) {
        std::fprintf(stderr, "attractor-saver: -output names a Wayland output; on X the module draws where it is told\n");
        return 1;
    }
    use_display(open_saver_display(options, wayland));
    run_animation();
    return 0;
}

// attractor-saver: the animation as an xscreensaver module, drawn in the window xscreensaver gives it.
#include <cstdio>
#include <string>
#include "animation/animation.h"
#include "platform/xscreensaver/end_on_signals.h"
#include "platform/xscreensaver/saver_display.h"
#include "platform/xscreensaver/saver_options.h"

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
    start_saver_display(options);
    run_animation();
    return 0;
}

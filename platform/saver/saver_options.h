// The module's command line, in xscreensaver's conventions for its modules: each option with one dash
// or two (-root, --root), values as the next argument.
#pragma once
#include <cstdint>
#include <string>

enum class Target {
    given,      // -root, and no option at all: $XSCREENSAVER_WINDOW, else the screen's root window;
                // on Wayland the background layer of every output, a live wallpaper
    window_id,  // -window-id ID: that window, whatever else is given
    own,        // -window: a window of the module's own, to try it out
    overlay,    // -overlay: on Wayland the overlay layer of every output, the screen saver; on X as -root
};

struct SaverOptions {
    Target target = Target::given;
    unsigned long window_id = 0;
    int64_t delay_microseconds = -1;  // the pause between frames; -1: one frame per refresh
    std::string display_name;         // -display NAME; empty: $DISPLAY
    bool display_given = false;       // -display, even with an empty name
    std::string output_name;          // -output NAME, on Wayland; empty: every output
    bool help = false;
};

constexpr char USAGE[] =
    "usage: attractor-saver [-root | -overlay | -window | -window-id ID] [-output NAME] [-delay MICROSECONDS] "
    "[-display NAME] [-mono] [-install] [-visual ID] [-fps]";

// Parses argv[1..argc-1] into `options`. On a fault returns false with `fault` set to the one line to
// print (no program name, no newline); `usage` is then true when the usage line belongs after it.
bool parse_options(int argc, const char* const* argv, SaverOptions& options, std::string& fault, bool& usage);

// Wayland, not X: a compositor's socket is named (`wayland_display`, $WAYLAND_DISPLAY) and none of the
// X module's ways of being given a window is ($XSCREENSAVER_WINDOW as `xscreensaver_window`, -window-id,
// -display). Null or empty variables are unset.
bool on_wayland(const SaverOptions& options, const char* wayland_display, const char* xscreensaver_window);

// A window id as X programs write them: hex with 0x (as xscreensaver does) or decimal (as xsecurelock
// does), nonzero, at most 32 bits.
bool parse_window_id(const char* text, unsigned long& id);

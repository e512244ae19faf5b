// The module's command line, in xscreensaver's conventions for its modules: each option with one dash
// or two (-root, --root), values as the next argument.
#pragma once
#include <cstdint>
#include <string>

enum class Target {
    given,      // -root, and no option at all: $XSCREENSAVER_WINDOW, else the screen's root window
    window_id,  // -window-id ID: that window, whatever else is given
    own,        // -window: a window of the module's own, to try it out
};

struct SaverOptions {
    Target target = Target::given;
    unsigned long window_id = 0;
    int64_t delay_microseconds = -1;  // the pause between frames; -1: one frame per refresh
    std::string display_name;         // -display NAME; empty: $DISPLAY
    bool help = false;
};

constexpr char USAGE[] =
    "usage: attractor-saver [-root | -window | -window-id ID] [-delay MICROSECONDS] [-display NAME] "
    "[-mono] [-install] [-visual ID] [-fps]";

// Parses argv[1..argc-1] into `options`. On a fault returns false with `fault` set to the one line to
// print (no program name, no newline); `usage` is then true when the usage line belongs after it.
bool parse_options(int argc, const char* const* argv, SaverOptions& options, std::string& fault, bool& usage);

// A window id as X programs write them: hex with 0x (as xscreensaver does) or decimal (as xsecurelock
// does), nonzero, at most 32 bits.
bool parse_window_id(const char* text, unsigned long& id);

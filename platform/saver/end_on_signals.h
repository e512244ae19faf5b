// xscreensaver ends a module with SIGTERM (and a terminal with SIGINT or SIGHUP): the module ends at
// once with status 0, whatever it is doing, a long pause between frames included.
#pragma once

void end_on_signals();

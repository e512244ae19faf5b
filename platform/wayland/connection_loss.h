// How a Wayland display ends the run on what it cannot go on without: a lost connection to the
// compositor, told in one line and exit status 1 under the words of the program that runs (nothing more
// is sent to the compositor, since the connection is gone), or a buffer that cannot be made.
#pragma once

// Set before the connection is made. `line` starts the line ("<program>: lost the connection to ...");
// the cause follows in parentheses. `before_exit` runs first (may be null).
void watch_wayland_loss(const char* line, void (*before_exit)());
// Ends the run when the connection holds an error; returns when it holds none.
void end_if_wayland_lost(int error);
// Ends the run: `before_exit` as for a lost connection, then `line` (whole, the program's name first),
// and status 1.
[[noreturn]] void end_wayland_run(const char* line);

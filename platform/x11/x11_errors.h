// Xlib's fatal news in one line and exit status 1, named for the program that runs: a lost connection
// (the server gone, the client killed) or a refused request. Left to Xlib, it prints its own lines.
// Shared by the programs that talk to an X server.
#pragma once

typedef unsigned long XID;

// Set before the first connection, since Xlib's handlers belong to the process, not to one connection.
// `before_exit` runs first on the way out (may be null); it must be async-signal-safe, as a lost
// connection can also be reported from a signal handler.
void watch_x11_errors(const char* program, void (*before_exit)());

// A window that may be destroyed under the program (one it was given to draw in): a BadWindow or
// BadDrawable on it is then no error but the news that it is gone.
void expect_window_may_go(XID window);
bool watched_window_gone();

// Async-signal-safe: the lost connection's line, then exit status 1.
[[noreturn]] void end_on_lost_x11_connection();

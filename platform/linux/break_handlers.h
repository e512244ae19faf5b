// A break, SIGTERM or SIGHUP: put the terminal back, then die of the same signal.
// A stop from the keyboard (Ctrl-Z): put the terminal back, stop, and take it again when continued.
#pragma once

void install_break_handlers();

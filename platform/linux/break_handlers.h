// Every signal whose default action ends the process: put the terminal back, then die of the same signal.
// A stop from the keyboard (Ctrl-Z): put the terminal back and stop; the display takes it again when the
// job is continued in the foreground.
#pragma once

void install_break_handlers();

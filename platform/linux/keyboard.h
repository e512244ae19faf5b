// Standard input: when it is a terminal (and ours, in the foreground), single keystrokes without echo
// for the run. restore_keyboard puts the saved modes back without discarding pending input.
#pragma once

void prepare_keyboard();
void restore_keyboard();
// Safe inside a signal handler: only tcsetattr on the saved modes.
void restore_keyboard_from_signal();
// Safe inside a signal handler: after a stop, single keystrokes again, if the run had them.
void resume_keyboard_from_signal();

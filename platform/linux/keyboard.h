// Standard input: when it is a terminal, single keystrokes without echo for the run, whenever the job is
// in the foreground. restore_keyboard puts the saved modes back without discarding pending input.
#pragma once

void prepare_keyboard();
// At the end of a run that a key on the terminal ended, before restore_keyboard: takes that key when the
// shell would act on it (platform/linux/shell_keys.h).
void take_ending_key();
void restore_keyboard();
// Safe inside a signal handler: only tcsetattr on the saved modes, and only in the foreground.
void restore_keyboard_from_signal();

// The key that ended a run, taken from the terminal when the shell would act on it: the terminal's
// end-of-file character (Ctrl-D, which ends an interactive shell and an ssh session with it) or Escape
// (which makes the shell's line editor take the next key with it), with the rest of the escape sequence
// that came with it (arrows, function keys, Alt with a key). Any other key is left for whatever runs next.
#pragma once
#include <stddef.h>

// How many of the terminal's pending bytes make up the ending key to take; 0 when it is to stay.
size_t shell_key_length(const unsigned char* pending, size_t count, unsigned char end_of_file);

// Takes that key from the terminal on `fd`, whose modes must still be the run's single keys. A terminal
// has no way to look at its input without reading it, so the bytes after the key are read too and put
// back with TIOCSTI, in order; where the kernel refuses that to this process, every key stays.
void take_shell_key(int fd, unsigned char end_of_file);

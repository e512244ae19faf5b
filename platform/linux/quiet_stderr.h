// The libraries' own lines (Xlib's, libwayland's, Mesa's) kept off the user's standard error while the
// window is tried: the program's one line says what went wrong.
#pragma once
#include <stddef.h>

// From here on, standard error goes to a scratch file.
void quiet_stderr();
// Standard error back where it was. Copies the first line the libraries wrote meanwhile into `line`
// (empty when they wrote nothing). Safe to call when standard error is not quieted.
void restore_stderr(char* line, size_t size);
// Standard error back where it was, at once, for a last line before the program ends. Async-signal-safe.
void restore_stderr_now();

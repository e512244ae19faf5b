// Writing a whole buffer to a descriptor that another process may have made non-blocking (a terminal
// multiplexer, a player sharing the pipe): a full descriptor is waited for, never taken as an error.
#pragma once
#include <stddef.h>

// Writes all `length` bytes to `fd`, waiting with poll() while the descriptor is full and retrying after
// a signal. Returns 0, or the error that stopped it. Async-signal-safe.
int write_all(int fd, const void* bytes, size_t length);

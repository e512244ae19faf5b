// A key waiting on standard input, looked at and never read, so that it stays for whatever runs next.
#pragma once

// A byte in a pipe, a file not read to its end, or a key press in the console's input; false for none
// and for a handle of any other kind.
bool input_waiting();

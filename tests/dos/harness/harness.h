// What the DOS test programs' files tell each other: DOSTEST.COM's run asked for on the command line,
// and the DOS services and line pieces they print with.
#pragma once
#include <stdint.h>

struct HarnessRun {
    uint16_t seed;       // what the clock answers
    uint32_t frames;     // frames to compute before a key is reported waiting
    uint32_t presented;  // frames presented so far, the blank start-up frame not counted
    bool blank_shown;    // the blank start-up frame has been presented (it is not printed)
};

extern HarnessRun harness_run;

// The command tail as DOS keeps it in the program segment prefix, without its length byte and CR.
// Writes at most capacity - 1 characters and a terminating NUL.
void read_command_tail(char* text, unsigned capacity);

// Standard output (handle 1), so the lines can be redirected to a file.
void write_stdout(const char* text, unsigned length);
// The same, up to the text's terminating NUL.
void write_text(const char* text);

// Append to a line being built at end and return the line's new end: a text without its NUL, a number
// in decimal, a number as eight lower-case hexadecimal digits.
char* put_text(char* end, const char* text);
char* put_decimal(char* end, uint32_t value);
char* put_hex8(char* end, uint32_t value);

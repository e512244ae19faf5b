// How the Windows programs say why they cannot go on: one line on standard error where there is one
// (started from a console, or with it redirected), a message box where there is none (started from
// Explorer or by the system).
#pragma once

// The name the lines start with: "attractor" or "attractor.scr". Set once by main.
void set_program_name(const char* name);

// "<name>: <text>", with a line end, or a message box of <text> titled <name>.
void report(const char* text);

// The system's own words for an error code (GetLastError's), on one line, in a buffer of its own that
// the next call overwrites.
const char* system_message(unsigned long error);

// Which keys end attractor.exe: those that would put a character in the DOS keyboard buffer, as a key
// does for the original. The screen saver ends on any key instead, as Windows' screen savers do.
#pragma once
#include <windows.h>

// For the virtual-key code of a WM_KEYDOWN or WM_SYSKEYDOWN: false for a modifier or a lock on its own
// (Shift, Ctrl, Alt, AltGr, which comes as Ctrl and Alt, the Windows keys, Caps, Num and Scroll Lock),
// which give no character; true for every other key, with or without modifiers held.
bool ends_the_run(WPARAM virtual_key);

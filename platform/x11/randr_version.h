// Which RandR the X server speaks, asked one way for every use of it (monitors, refresh rates, their news).
#pragma once
#include <X11/Xlib.h>

// The 1.x minor version the server speaks (a later major version counts as above every 1.x), or -1 when
// it has no RandR. `first_event`, when given, is set to RandR's first event code.
int randr_minor_version(Display* connection, int* first_event = nullptr);

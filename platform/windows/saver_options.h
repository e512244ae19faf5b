// The screen saver's command line, as Windows and its control panel give it: /s to run, /p HWND to draw a
// preview in that window, /c (or nothing) for settings. Letters in either case, after / or -, the
// window's number after a space or a colon. Plain C++, so that the host's tests can read it too.
#pragma once
#include <cstdint>

enum class SaverMode {
    full_screen,
    preview,
    configure,
    unknown,  // anything else
};

struct SaverRequest {
    SaverMode mode;
    uint64_t window;  // the preview's parent, or the settings dialog's owner; 0 for none
};

// `count` arguments after the program's name.
SaverRequest read_saver_options(int count, const char* const* arguments);

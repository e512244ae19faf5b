// The display seam on Windows: every call switches on the display chosen at start-up.
#include "platform/windows/display.h"
#include <cstdio>
#include <cstdlib>
#include "platform/platform.h"
#include "platform/windows/report.h"
#include "platform/windows/screen_windows.h"
#include "platform/windows/stream_output.h"

Display chosen_display = Display::window;
bool display_gone = false;

void enter_graphics_mode()
{
    if (chosen_display == Display::window)
        show_windows();
}

void present_frame(const FrameBuffer& frame)
{
    if (chosen_display == Display::stream)
        stream_present(frame);
    else
        draw_windows(frame);
}

void restore_text_mode()
{
    if (chosen_display == Display::window)
        close_windows();
}

void fail_run(const char* what, unsigned long error)
{
    restore_text_mode();
    char text[768];
    std::snprintf(text, sizeof text, "%s%s%s", what, error != 0 ? ": " : "", error != 0 ? system_message(error) : "");
    report(text);
    std::exit(1);
}

// The display seam on Linux: one display is chosen at start-up and every call switches on it.
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/linux/display.h"
#include "platform/linux/keyboard.h"
#include "platform/linux/stream_display.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/window_display.h"
#include "platform/platform.h"

Display chosen_display = Display::none;
volatile bool display_gone = false;

Display choose_display()
{
    struct stat out;
    if (fstat(1, &out) == 0 && (S_ISFIFO(out.st_mode) || S_ISREG(out.st_mode)))
        return Display::stream;
    if (prepare_window())
        return Display::window;
    if (isatty(1))
        return Display::terminal;
    return Display::none;
}

void enter_graphics_mode()
{
    switch (chosen_display) {
    case Display::window:
        show_window();
        break;
    case Display::terminal:
        terminal_enter();
        break;
    case Display::stream:
    case Display::none:
        break;
    }
}

void present_frame(const FrameBuffer& frame)
{
    switch (chosen_display) {
    case Display::stream:
        stream_present(frame);
        break;
    case Display::window:
        window_present(frame);
        break;
    case Display::terminal:
        terminal_present(frame);
        break;
    case Display::none:
        break;
    }
}

void restore_text_mode()
{
    switch (chosen_display) {
    case Display::window:
        close_window();
        break;
    case Display::terminal:
        terminal_restore();
        break;
    case Display::stream:
        stream_finish();
        break;
    case Display::none:
        break;
    }
}

void fail_run(const char* what, int error_number)
{
    restore_text_mode();
    restore_keyboard();
    std::fprintf(stderr, "attractor: %s: %s\n", what, std::strerror(error_number));
    std::exit(1);
}

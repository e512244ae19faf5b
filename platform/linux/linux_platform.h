// What the Linux platform's files tell each other: the display picked at start-up, the keyboard's
// terminal modes, and how a run ends when it cannot go on.
#pragma once
#include "animation/frame_buffer.h"

enum class Display {
    none,      // nowhere to draw
    stream,    // PBM images on a pipe or a regular file
    window,    // full screen on a graphical desktop
    terminal,  // braille cells on a text terminal
};

// Looks at standard output once, and tries the window where it may be used, before the animation starts.
Display choose_display();
// The display chosen for this run; present_frame and the others switch on it.
extern Display chosen_display;

// Standard input: when it is a terminal (and ours, in the foreground), single keystrokes without echo
// for the run. restore_keyboard puts the saved modes back without discarding pending input.
void prepare_keyboard();
void restore_keyboard();
// Safe inside a signal handler: only tcsetattr on the saved modes.
void restore_keyboard_from_signal();
// Safe inside a signal handler: after a stop, single keystrokes again, if the run had them.
void resume_keyboard_from_signal();

// A break, SIGTERM or SIGHUP: put the terminal back, then die of the same signal.
// A stop from the keyboard (Ctrl-Z): put the terminal back, stop, and take it again when continued.
void install_break_handlers();

// Set by a display that can no longer show frames (its reader went away): the run ends like a key.
extern volatile bool display_gone;

// Ends the run at once with exit status 1 and one line on standard error: "attractor: <what>: <errno text>".
[[noreturn]] void fail_run(const char* what, int error_number);

void stream_present(const FrameBuffer& frame);

// The window (window_display.cpp; no_window.cpp in a build without SDL2, where it never opens).
// prepare_window starts SDL's video and makes the full-screen window, still hidden; false when there is
// no real desktop or no window can be made, with nothing left open. show_window opens it on the screen.
bool prepare_window();
void show_window();
// Presents the frame once, at the next refresh.
void window_present(const FrameBuffer& frame);
// A key press is waiting in the window's events (peeked, not removed), or the window was closed.
bool window_key_waiting();
// Closes the window and shuts SDL down; safe to call again.
void close_window();
// On X11: a lost connection or a refused request ends the run with one line and status 1, not Xlib's
// lines. Set before SDL starts, since Xlib's handlers belong to the process, not to one connection.
void watch_x11_connection();
// Around the renderer's setup, where Mesa's OpenGL crashes on a connection lost halfway (it does not
// go through Xlib's handler): such a crash on a hung-up connection is reported as the lost connection.
struct SDL_Window;
void guard_x11_setup(SDL_Window* window);
void end_x11_setup_guard();

// The terminal (terminal_display.cpp), when standard output is one.
void terminal_enter();
void terminal_present(const FrameBuffer& frame);
void terminal_restore();
// Safe inside a signal handler: while the terminal display is on, one write of a prepared sequence
// that gives back the main screen, the cursor and the usual attributes.
void restore_terminal_from_signal();
// Safe inside a signal handler: after a stop, the alternate screen again, and the whole picture at the next frame.
void resume_terminal_from_signal();

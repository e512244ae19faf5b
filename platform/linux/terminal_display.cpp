// The terminal display: the picture in braille cells (ASCII where the locale is not UTF-8) on the
// alternate screen, laid out again after each resize, at most 60 frames a second.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <vector>
#include "platform/linux/braille.h"
#include "platform/linux/display.h"
#include "platform/linux/monotonic_clock.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/terminal_text.h"

namespace {

constexpr char ENTER[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
// Also ends a synchronized update that a break cut short, so the terminal shows the main screen at once.
constexpr char RESTORE[] = "\x1b[?2026l\x1b[0m\x1b[?25h\x1b[?1049l";
// Terminals that know these marks show the frame between them all at once.
constexpr char BEGIN_UPDATE[] = "\x1b[?2026h";
constexpr char END_UPDATE[] = "\x1b[?2026l";
constexpr char CLEAR[] = "\x1b[2J";
constexpr size_t FRAMING_BYTES = sizeof BEGIN_UPDATE + sizeof CLEAR + sizeof END_UPDATE;

// A terminal shows no more than this; faster, it would drop most frames unseen and the figure would jump.
constexpr int64_t FRAME_NANOSECONDS = NANOSECONDS_PER_SECOND / 60;

volatile sig_atomic_t entered = 0;
volatile sig_atomic_t resized = 0;

Glyphs glyphs = Glyphs::braille;
PictureLayout layout;
// Sized for the terminal, grown only when a resize needs more.
std::vector<uint8_t> cells;
std::vector<uint8_t> shown;  // what the screen holds
std::vector<uint8_t> text;   // one frame's output
int64_t next_frame_time;     // on the monotonic clock: the earliest the next frame may go out

void on_resize(int)
{
    resized = 1;
}

// Safe inside a signal handler. Returns 0, or the error that stopped it.
int write_all(const void* bytes, size_t length)
{
    const char* next = static_cast<const char*>(bytes);
    while (length > 0) {
        const ssize_t written = write(1, next, length);
        if (written < 0 && errno != EINTR)
            return errno;
        if (written > 0) {
            next += written;
            length -= static_cast<size_t>(written);
        }
    }
    return 0;
}

// A terminal that hung up ends the run like a key; any other failure ends it with an error.
void write_frame(const void* bytes, size_t length)
{
    const int error = write_all(bytes, length);
    if (error == EIO)
        display_gone = true;
    else if (error != 0)
        fail_run("cannot write a frame", error);
}

// A size the terminal cannot report is taken as 0 x 0: nothing is drawn, nothing fails.
void lay_out()
{
    winsize size = {};
    if (ioctl(1, TIOCGWINSZ, &size) != 0)
        size = {};
    layout = fit_picture(size.ws_col, size.ws_row);
    const size_t count = static_cast<size_t>(layout.columns) * static_cast<size_t>(layout.rows);
    if (cells.size() < count) {
        cells.resize(count);
        shown.resize(count);
    }
    std::fill(shown.begin(), shown.end(), uint8_t{0});
    if (text.size() < FRAMING_BYTES + update_capacity(layout))
        text.resize(FRAMING_BYTES + update_capacity(layout));
}

uint8_t* append(uint8_t* at, const char* sequence, size_t length)
{
    std::memcpy(at, sequence, length);
    return at + length;
}

// Frame times are kept one period apart; a frame that comes late goes out at once and sets the beat anew.
void wait_for_frame_time()
{
    const int64_t now = monotonic_now();
    if (now >= next_frame_time) {
        next_frame_time = now + FRAME_NANOSECONDS;
        return;
    }
    sleep_until(next_frame_time);
    next_frame_time += FRAME_NANOSECONDS;
}

}  // namespace

void terminal_enter()
{
    std::setlocale(LC_CTYPE, "");
    glyphs = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0 ? Glyphs::braille : Glyphs::ascii;
    struct sigaction action = {};
    action.sa_handler = on_resize;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
    lay_out();
    entered = 1;
    write_frame(ENTER, sizeof ENTER - 1);
    next_frame_time = monotonic_now();
}

void terminal_present(const FrameBuffer& frame)
{
    if (display_gone)
        return;
    const bool relaid = resized != 0;
    if (relaid) {
        resized = 0;
        lay_out();
    }
    uint8_t* at = append(text.data(), BEGIN_UPDATE, sizeof BEGIN_UPDATE - 1);
    if (relaid)
        at = append(at, CLEAR, sizeof CLEAR - 1);
    render_braille(frame, layout, cells.data());
    at += compose_update(cells.data(), shown.data(), layout, glyphs, at);
    at = append(at, END_UPDATE, sizeof END_UPDATE - 1);
    wait_for_frame_time();
    write_frame(text.data(), static_cast<size_t>(at - text.data()));
}

void terminal_restore()
{
    if (entered == 0)
        return;
    write_all(RESTORE, sizeof RESTORE - 1);
    entered = 0;
}

void restore_terminal_from_signal()
{
    if (entered != 0)
        write_all(RESTORE, sizeof RESTORE - 1);
}

void resume_terminal_from_signal()
{
    if (entered == 0)
        return;
    write_all(ENTER, sizeof ENTER - 1);
    resized = 1;
}

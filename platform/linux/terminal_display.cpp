// The terminal display: the picture in braille cells (ASCII where the locale is not UTF-8, and on the
// Linux console) on the alternate screen, laid out again after each resize.
// Only the foreground job draws: a background run stops itself, and a run continued after a stop takes
// the screen again.
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "platform/linux/braille.h"
#include "platform/linux/display.h"
#include "platform/linux/job_control.h"
#include "animation/frame_buffer.h"
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/linux/terminal_display.h"
#include "platform/linux/terminal_text.h"
#include "platform/linux/write_all.h"

namespace {

constexpr char ENTER[] = "\x1b[?1049h\x1b[?25l\x1b[2J";
// Also ends a synchronized update that a break cut short, so the terminal shows the main screen at once.
// The picture is cleared and the cursor homed first: where there is no alternate screen (the Linux
// console, GNU screen as it comes) the shell's prompt then starts on a clean screen instead of in the
// middle of the last picture; where there is one, it is the alternate screen that is cleared, unseen.
constexpr char RESTORE[] = "\x1b[?2026l\x1b[0m\x1b[H\x1b[2J\x1b[?25h\x1b[?1049l";
// Terminals that know these marks show the frame between them all at once.
constexpr char BEGIN_UPDATE[] = "\x1b[?2026h";
constexpr char END_UPDATE[] = "\x1b[?2026l";
constexpr char CLEAR[] = "\x1b[2J";
constexpr size_t FRAMING_BYTES = sizeof BEGIN_UPDATE + sizeof CLEAR + sizeof END_UPDATE;

volatile sig_atomic_t entered = 0;    // the run uses this display
volatile sig_atomic_t on_screen = 0;  // the alternate screen and the hidden cursor are ours now
volatile sig_atomic_t resized = 0;
sig_atomic_t seen_continues = 0;

Glyphs glyphs = Glyphs::braille;
PictureLayout layout;
// Sized for the terminal, grown only when a resize needs more.
std::vector<uint8_t> cells;
std::vector<uint8_t> shown;  // what the screen holds
std::vector<uint8_t> text;   // one frame's output

void on_resize(int)
{
    resized = 1;
}

// A terminal that hung up ends the run like a key; any other failure ends it with an error.
void write_frame(const void* bytes, size_t length)
{
    const int error = write_all(1, bytes, length);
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

// The shell may have written on the screen and reset it while the job was stopped.
void notice_continues()
{
    if (seen_continues != continues()) {
        seen_continues = continues();
        on_screen = 0;
    }
}

// In the foreground, with the screen ours: taken again after a stop, whatever the shell did to it
// meanwhile, and redrawn whole. False in the background, where nothing may be written.
bool take_screen()
{
    if (!wait_for_foreground(1))
        return false;
    notice_continues();
    if (on_screen == 0) {
        on_screen = 1;
        lay_out();
        write_frame(ENTER, sizeof ENTER - 1);
    }
    return true;
}

void terminal_enter()
{
    std::setlocale(LC_CTYPE, "");
    // The Linux console's fonts have no braille, and Debian's (console-setup's Lat15 and Uni2 at 16 pixels)
    // no upper or lower half blocks either: ASCII is what every one of them shows.
    const char* term = std::getenv("TERM");
    const bool console = term != nullptr && std::strcmp(term, "linux") == 0;
    const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    glyphs = utf8 && !console ? Glyphs::braille : Glyphs::ascii;
    struct sigaction action = {};
    action.sa_handler = on_resize;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(SIGWINCH, &action, nullptr);
    seen_continues = continues();
    entered = 1;
}

// A stop held back until the frame is out: so no frame is drawn after the handler gave the screen back.
void terminal_present(const FrameBuffer& frame)
{
    if (display_gone)
        return;
    hold_stops();
    if (take_screen() && !display_gone) {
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
        write_frame(text.data(), static_cast<size_t>(at - text.data()));
    }
    allow_stops();
}

void terminal_restore()
{
    hold_stops();
    restore_terminal_from_signal();
    entered = 0;
    allow_stops();
}

// A resize is laid out at the next frame, which comes within a period: the waits just sleep.
class TerminalDisplay final : public FrameDisplay {
public:
    void show() override
    {
        terminal_enter();
    }

    void draw(const FrameBuffer& frame) override
    {
        terminal_present(frame);
    }

    bool ended() override
    {
        return display_gone;
    }

    void close() override
    {
        terminal_restore();
    }
};

TerminalDisplay terminal;

}  // namespace

FrameDisplay& open_terminal_display()
{
    pace_to_refresh(0);
    return terminal;
}

void restore_terminal_from_signal()
{
    if (entered != 0 && on_screen != 0 && terminal_is_ours(1)) {
        on_screen = 0;
        write_all(1, RESTORE, sizeof RESTORE - 1);
    }
}

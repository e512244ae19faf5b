// The module in an X window: each frame the window's news first (a new size or an expose means painting
// it all), then the frame, then the rest of its period slept out, cut short by news. The run ends when
// the window does.
#include "platform/xscreensaver/x11_saver_display.h"
#include <X11/Xlib.h>
#include <algorithm>
#include "platform/monotonic_clock.h"
#include "platform/refresh_pacer.h"
#include "platform/x11/x11_wait.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/refresh_period.h"
#include "platform/xscreensaver/saver_window.h"

namespace {

// The VGA mode's refresh: without -delay, at most one frame per refresh and at most this many a second,
// so the figure moves at the same speed on every monitor; also the pace where the server does not tell.
constexpr int MOST_HZ = 60;
constexpr int64_t SHORTEST_PERIOD = NANOSECONDS_PER_SECOND / MOST_HZ;
constexpr int64_t NANOSECONDS_PER_MICROSECOND = 1000;

const Canvas* canvas = nullptr;

}  // namespace

void start_x11_saver_display(const SaverOptions& options)
{
    canvas = &open_saver_window(options);
    // A window gone already is the run's end, which window_ended() tells before anything is drawn.
    start_x11_drawing(canvas->connection, canvas->window);
    const int64_t refresh = options.delay_microseconds < 0 ? refresh_period(canvas->connection, canvas->window) : 0;
    if (options.delay_microseconds >= 0)
        start_pacer(options.delay_microseconds * NANOSECONDS_PER_MICROSECOND);
    else if (refresh > 0)
        start_pacer(std::max(refresh, SHORTEST_PERIOD));
    else
        start_refresh_pacer(MOST_HZ);
}

void show_x11_saver()
{
    show_saver_window();
}

void x11_saver_present(const FrameBuffer& frame)
{
    if (take_window_events())
        redraw_x11_window();
    if (window_ended())
        return;
    x11_draw(frame);
    finish_drawing();
    // The news that came in while the server drew (the window's end, a new size) is in Xlib's queue now,
    // where it would not cut the sleep short: it is taken first.
    if (take_window_events())
        redraw_x11_window();
    // The rest of the period, cut short by news that ends the run or asks for the whole picture; other
    // news (the window moved) is taken and the wait goes on, so a storm of it cannot hurry the frames.
    const int64_t deadline = pace_deadline();
    while (!window_ended() && wait_for_x11_events(canvas->connection, deadline))
        if (take_window_events()) {
            redraw_x11_window();
            return;
        }
}

bool x11_saver_ended()
{
    return window_ended();
}

void close_x11_saver()
{
    stop_x11_drawing();
    close_saver_window();
}

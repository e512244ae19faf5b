// The saver in an X window: each frame drawn, then sent and waited for, so frames never queue up
// unseen in a slow server; the window's news taken while the period is waited out, a new size or an
// expose drawing the picture again at once.
#include "platform/x11/x11_saver_display.h"
#include <X11/Xlib.h>
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/x11/refresh_period.h"
#include "platform/x11/x11_drawing.h"
#include "platform/x11/x11_saver_window.h"
#include "platform/x11/x11_wait.h"

namespace {

const Canvas* canvas = nullptr;

void take_news()
{
    if (take_window_events() && !window_ended())
        redraw_x11_window();
}

class X11Saver final : public FrameDisplay {
public:
    void show() override
    {
        show_saver_window();
    }

    void draw(const FrameBuffer& frame) override
    {
        x11_draw(frame);
        finish_drawing();
    }

    bool wait(int64_t deadline) override
    {
        if (wait_for_x11_events(canvas->connection, deadline))
            take_news();
        return true;
    }

    // The news that came while the server drew (the window's end, a new size) is in Xlib's queue, where
    // no wait would see it: it is taken here first.
    bool ended() override
    {
        if (!window_ended())
            take_news();
        return window_ended();
    }

    void close() override
    {
        if (canvas == nullptr)
            return;
        stop_x11_drawing();
        close_saver_window();
        canvas = nullptr;
    }
};

X11Saver saver;

}  // namespace

FrameDisplay& open_x11_saver(const X11SaverTarget& target)
{
    canvas = &open_saver_window(target);
    // A window gone already is the run's end, which ended() tells before anything is drawn.
    start_x11_drawing(canvas->connection, canvas->window);
    if (target.frame_period >= 0)
        pace_every(target.frame_period);
    else
        pace_to_refresh(refresh_period(canvas->connection, canvas->window));
    return saver;
}

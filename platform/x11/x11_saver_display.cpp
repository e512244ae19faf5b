// The saver in an X window: each frame drawn and sent without waiting for the server, as the program's
// window does, the window's news taken while the period is waited out, a new size or an expose drawing
// the picture again at once. A receipt asked for as each pause ends comes back while the next frame is
// computed and drawn, and the pause after that frame begins only once it has: no pause begins with more
// than the frame just drawn unseen by the server, so a slow server holds the saver back at once, and
// no round trip of its own wakes it.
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
uint32_t sent = 0;   // frames sent; the server's receipts count them too, modulo 2^32
uint32_t asked = 0;  // what the latest receipt asked for counts

void ask_for_the_frames_sent()
{
    if (asked == sent)
        return;
    ask_for_receipt(sent);
    asked = sent;
}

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

    // The next frame may be sent when the server has drawn every one before the last: a receipt that
    // has not come back then is waited for, and where none was asked for (no pause between the frames,
    // or one cut short by news at its end) it is asked for now.
    bool ready() override
    {
        if (static_cast<uint32_t>(sent - frames_received()) <= 1)
            return true;
        ask_for_the_frames_sent();
        return false;
    }

    void draw(const FrameBuffer& frame) override
    {
        x11_draw(frame);
        ++sent;
    }

    // A receipt asked for when the pause is over comes back while the next frame is computed; one asked
    // for along with the frame would come back into the pause and wake it.
    bool wait(int64_t deadline) override
    {
        if (wait_for_x11_events(canvas->connection, deadline))
            take_news();
        if (monotonic_now() >= deadline)
            ask_for_the_frames_sent();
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

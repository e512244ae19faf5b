// The seam's display calls, for every host with more than one display: each goes to the display in use,
// and the frames' pace is kept here, once for all of them. A frame is drawn when the display is ready
// for it; then the display waits out the period, taking its news as it comes, so news can end the run
// at once but never bring the next frame sooner.
#include "platform/platform.h"
#include "platform/shared/frame_display.h"
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"

namespace {

FrameDisplay* shown = nullptr;

// Until the display is ready and the clock has passed `deadline`; false when the run is to end first.
bool wait_for_turn(FrameDisplay& display, int64_t deadline)
{
    for (;;) {
        if (display.ended())
            return false;
        const bool ready = display.ready();
        if (ready && monotonic_now() >= deadline)
            return true;
        if (!display.wait(ready ? deadline : NO_DEADLINE))
            return false;
    }
}

}  // namespace

bool FrameDisplay::ready()
{
    return true;
}

bool FrameDisplay::wait(int64_t deadline)
{
    sleep_until(deadline);
    return true;
}

void use_display(FrameDisplay& display)
{
    shown = &display;
}

FrameDisplay* display_in_use()
{
    return shown;
}

void enter_graphics_mode()
{
    shown->show();
}

void present_frame(const FrameBuffer& frame)
{
    if (!wait_for_turn(*shown, 0))
        return;
    shown->draw(frame);
    wait_for_turn(*shown, next_frame_time());
}

void restore_text_mode()
{
    if (shown != nullptr)
        shown->close();
}

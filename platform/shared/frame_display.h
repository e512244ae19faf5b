// The one interface below the seam: every display (a window, the screen saver's surfaces, the image
// stream, the terminal, the Windows screens) implements it once, and the seam's calls go to the one a
// program chose at start-up (display_seam.cpp), where the pace of the frames is kept for all of them.
#pragma once
#include <stdint.h>

struct FrameBuffer;

class FrameDisplay {
public:
    // Shows the display, blank: the seam's enter_graphics_mode.
    virtual void show() = 0;
    // A frame may be drawn now: false while a compositor still holds the one before. Always, unless said.
    virtual bool ready();
    // Draws `frame` at once, without waiting for its period.
    virtual void draw(const FrameBuffer& frame) = 0;
    // Blocks until `deadline` on the monotonic clock (NO_DEADLINE: none) or until news comes, and takes
    // the news: what needs the picture again (an expose, a new size, a monitor change) redraws the frame
    // on screen at once and tells the pacer a new refresh; what ends the run is kept for ended(). False
    // when it was input that only the program's keyboard can judge, which then asks at once. A display
    // whose news waits for the next frame just sleeps, unless it says otherwise.
    virtual bool wait(int64_t deadline);
    // The run is over for this display: a key in it, its window closed or gone, its reader gone.
    virtual bool ended() = 0;
    // Gives the display back as it was; safe to call again.
    virtual void close() = 0;

protected:
    ~FrameDisplay() = default;
};

// The display that the seam's calls go to from now on.
void use_display(FrameDisplay& display);
// The display in use; null before use_display.
FrameDisplay* display_in_use();

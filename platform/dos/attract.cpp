// ATTRACT.COM: the animation on the PC's own display, keyboard and clock. Start-up (startup.S) has
// already checked the processor and set up the data segment. A break typed during the run ends it as a
// key does, back in text mode.
#include "animation/animation.h"
#include "platform/dos/break_keys.h"

int main()
{
    take_break_keys();
    run_animation();
    give_back_break_keys();
    return 0;
}

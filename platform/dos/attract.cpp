// ATTRACT.COM: the animation on the PC's own display, keyboard and clock. Start-up (startup.S) has
// already checked the processor and set up the data segment.
#include "animation/animation.h"

int main()
{
    run_animation();
    return 0;
}

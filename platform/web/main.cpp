// The web page's program: the browser starts it once the module has loaded, and it runs the animation's loop,
// which gives the browser back its thread at every presented frame.
#include "animation/animation.h"

int main()
{
    run_animation();
    return 0;
}

// attractor.exe: the program as on Linux, without arguments: the image stream when standard output is a
// pipe or a file, otherwise full screen on the main monitor. Built for the windows subsystem, so that
// no console window opens when it is started from Explorer.
#include "animation/animation.h"
#include "platform/windows/display.h"
#include "platform/windows/full_precision.h"
#include "platform/windows/report.h"
#include "platform/windows/screen_windows.h"
#include "platform/windows/stream_output.h"

int main()
{
    use_full_precision();
    set_program_name("attractor");
    FrameDisplay* display = output_is_stream() ? &open_image_stream() : open_windows(WindowKind::full_screen);
    if (display == nullptr)
        fail_run("nowhere to draw: no window opens", GetLastError());
    use_display(*display);
    run_animation();
    return 0;
}

// attractor.scr: the screen saver, as Windows runs one: /s full screen on every monitor until a key, a
// mouse button or a move of the mouse; /p HWND a preview inside the control panel's window until that
// goes; /c or nothing at all the settings, of which there are none.
#include <cstdint>
#include <cstdio>
#include "animation/animation.h"
#include "platform/windows/display.h"
#include "platform/windows/full_precision.h"
#include "platform/windows/report.h"
#include "platform/windows/saver_options.h"
#include "platform/windows/screen_windows.h"

namespace {

constexpr char USAGE[] = "use /s to run, /p WINDOW to preview in that window, /c for the settings";

HWND window_of(uint64_t number)
{
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(number));
}

// The arguments as given, quoted, then what would have been understood.
void report_unknown(int count, const char* const* arguments)
{
    char text[512];
    int length = std::snprintf(text, sizeof text, "not understood:");
    for (int i = 0; i < count && length < static_cast<int>(sizeof text); ++i)
        length += std::snprintf(text + length, sizeof text - static_cast<size_t>(length), " \"%s\"", arguments[i]);
    if (length < static_cast<int>(sizeof text))
        std::snprintf(text + length, sizeof text - static_cast<size_t>(length), ": %s", USAGE);
    report(text);
}

void show_settings(HWND owner)
{
    MessageBoxA(owner, "attractor " ATTRACTOR_VERSION "\n\nThis screen saver has nothing to set: it shows the same animation everywhere.",
                "attractor", MB_OK | MB_ICONINFORMATION);
}

}  // namespace

int main(int argc, char** argv)
{
    use_full_precision();
    set_program_name("attractor.scr");
    const SaverRequest request = read_saver_options(argc - 1, argv + 1);
    FrameDisplay* display = nullptr;
    switch (request.mode) {
    case SaverMode::unknown:
        report_unknown(argc - 1, argv + 1);
        return 1;
    case SaverMode::configure:
        show_settings(window_of(request.window));
        return 0;
    case SaverMode::preview:
        if (!IsWindow(window_of(request.window))) {
            report("no window to preview in: the number after /p names no window");
            return 1;
        }
        display = open_windows(WindowKind::preview, window_of(request.window));
        if (display == nullptr)
            fail_run("cannot make the preview window", GetLastError());
        break;
    case SaverMode::full_screen:
        display = open_windows(WindowKind::every_monitor);
        if (display == nullptr)
            fail_run("cannot make the screen saver's windows", GetLastError());
        break;
    }
    use_display(*display);
    run_animation();
    return 0;
}

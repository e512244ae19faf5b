// Stands in for the control panel's preview in the tests: a black 640 x 480 window at the screen's top
// left, the screen saver started with "/p <its number>", the window destroyed after a while, and what
// happened printed a line at a time:
//   child W x H visible   the screen saver made a window inside the host's, of that size, shown
//   child W x H hidden    the same, not shown
//   no child              it made none within the time allowed
//   ended N               it ended with status N once the host's window was gone
//   still running         it had not ended in the time allowed (and was then ended by force)
// Usage: preview_host SAVER SECONDS, SECONDS being how long the preview is kept before the window goes.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 480;
constexpr DWORD CHILD_WAIT_MILLISECONDS = 30'000;
constexpr DWORD END_WAIT_MILLISECONDS = 10'000;

void say(const char* line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void pump_for(DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&message);
        Sleep(10);
    }
}

HWND wait_for_child(HWND host)
{
    const ULONGLONG end = GetTickCount64() + CHILD_WAIT_MILLISECONDS;
    while (GetTickCount64() < end) {
        if (const HWND child = FindWindowExA(host, nullptr, "attractor", nullptr))
            return child;
        pump_for(50);
    }
    return nullptr;
}

// Shown means shown once the saver has had a moment to show it.
void describe(HWND child)
{
    if (child == nullptr) {
        say("no child");
        return;
    }
    pump_for(1000);
    RECT area = {};
    GetClientRect(child, &area);
    char line[64];
    std::snprintf(line, sizeof line, "child %ld x %ld %s", area.right - area.left, area.bottom - area.top,
                  IsWindowVisible(child) ? "visible" : "hidden");
    say(line);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: preview_host SAVER SECONDS\n");
        return 2;
    }
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "preview host";
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    RegisterClassA(&window_class);
    const HWND host = CreateWindowExA(0, "preview host", "preview host", WS_POPUP | WS_VISIBLE, 0, 0, WIDTH, HEIGHT,
                                      nullptr, nullptr, window_class.hInstance, nullptr);
    char command[1024];
    std::snprintf(command, sizeof command, "\"%s\" /p %llu", argv[1], static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(host)));
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION saver = {};
    if (host == nullptr || !CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &saver)) {
        std::fprintf(stderr, "preview_host: cannot start %s: error %lu\n", argv[1], GetLastError());
        return 2;
    }
    describe(wait_for_child(host));
    pump_for(static_cast<DWORD>(std::atoi(argv[2]) * 1000));
    DestroyWindow(host);
    if (WaitForSingleObject(saver.hProcess, END_WAIT_MILLISECONDS) == WAIT_OBJECT_0) {
        DWORD status = 0;
        GetExitCodeProcess(saver.hProcess, &status);
        char line[32];
        std::snprintf(line, sizeof line, "ended %lu", status);
        say(line);
    } else {
        say("still running");
        TerminateProcess(saver.hProcess, 1);
    }
    return 0;
}

// One window class for every kind; the kind decides which messages end the run. Messages are handled
// only when the frame loop asks for a key, so a window is never drawn from two places at once.
#include "platform/windows/screen_windows.h"
#include <mmsystem.h>
#include <algorithm>
#include <cstdlib>
#include "platform/shared/monotonic_clock.h"
#include "platform/shared/pacer.h"
#include "platform/windows/display.h"
#include "platform/windows/ending_key.h"
#include "platform/windows/gdi_surface.h"

namespace {

constexpr char CLASS_NAME[] = "attractor";
constexpr int MOST_WINDOWS = 16;
// A mouse that moves no further than this many pixels from where it was at the start does not end the
// screen saver: a mouse on a desk that shakes, or reports a move when nothing moved, would end it at once.
constexpr int MOUSE_SLACK = 4;
// A monitor that reports 0 or 1 Hz has "the hardware's default" rate, which it does not tell.
constexpr DWORD LEAST_TOLD_HZ = 2;

WindowKind kind = WindowKind::full_screen;
HWND preview_parent = nullptr;
Surface surfaces[MOST_WINDOWS];
int window_count = 0;
bool ended = false;
bool closing = false;
bool fine_timer = false;  // timeBeginPeriod(1) is in force
POINT mouse_start;

Surface* surface_of(HWND window)
{
    for (int i = 0; i < window_count; ++i)
        if (surfaces[i].window == window)
            return &surfaces[i];
    return nullptr;
}

void resize(HWND window, int width, int height)
{
    Surface* surface = surface_of(window);
    if (surface == nullptr || (surface->layout.screen_width == width && surface->layout.screen_height == height))
        return;
    free_surface(*surface);
    if (!make_surface(*surface, window, width, height))
        fail_run("cannot make a picture of the window's size", GetLastError());
}

bool mouse_moved_away()
{
    POINT now;
    return GetCursorPos(&now) && (std::abs(now.x - mouse_start.x) > MOUSE_SLACK || std::abs(now.y - mouse_start.y) > MOUSE_SLACK);
}

// Nanoseconds; 0 when the monitor does not tell.
int64_t refresh_period(HMONITOR monitor)
{
    MONITORINFOEXA info = {};
    info.cbSize = sizeof info;
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    if (GetMonitorInfoA(monitor, &info) && EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode) &&
        mode.dmDisplayFrequency >= LEAST_TOLD_HZ)
        return NANOSECONDS_PER_SECOND / mode.dmDisplayFrequency;
    return 0;
}

// One frame per refresh of the slowest monitor the windows are on: all of them get every frame.
void pace_to_monitors()
{
    int64_t slowest = 0;
    for (int i = 0; i < window_count; ++i)
        slowest = std::max(slowest, refresh_period(MonitorFromWindow(surfaces[i].window, MONITOR_DEFAULTTOPRIMARY)));
    pace_to_refresh(slowest);
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    const bool full_screen = kind != WindowKind::preview;
    const bool saver = kind == WindowKind::every_monitor;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        const HDC dc = BeginPaint(window, &paint);
        if (const Surface* surface = surface_of(window))
            paint_surface(*surface, dc, paint.rcPaint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;  // the picture covers the whole window
    case WM_SIZE:
        resize(window, LOWORD(lparam), HIWORD(lparam));
        return 0;
    case WM_SETCURSOR:
        if (!full_screen)
            break;
        SetCursor(nullptr);
        return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!full_screen)
            break;
        if (saver || ends_the_run(wparam))
            ended = true;
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        if (saver)
            ended = true;
        break;
    case WM_MOUSEMOVE:
        if (saver && mouse_moved_away())
            ended = true;
        break;
    case WM_SYSCOMMAND:
        // The system does not start the screen saver again over itself.
        if (saver && (wparam & 0xFFF0) == SC_SCREENSAVE)
            return 0;
        // A lone Alt, let go, asks for the window's menu, of which there is none: left to the system it
        // would beep, or take the keys that follow for a menu instead of the window.
        if (full_screen && (wparam & 0xFFF0) == SC_KEYMENU)
            return 0;
        break;
    case WM_DISPLAYCHANGE:
        // A full-screen window keeps covering its monitor at the monitor's new size.
        if (full_screen) {
            MONITORINFO monitor = {};
            monitor.cbSize = sizeof monitor;
            if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
                const RECT& area = monitor.rcMonitor;
                MoveWindow(window, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
            }
        }
        // The new mode may refresh at another rate.
        pace_to_monitors();
        return 0;
    case WM_CLOSE:
        ended = true;
        return 0;
    case WM_DESTROY:
        // Destroyed by anyone but close_windows: the preview's parent went, taking its children along.
        if (!closing)
            ended = true;
        if (Surface* surface = surface_of(window))
            free_surface(*surface);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Monitors beyond MOST_WINDOWS are left as they are.
bool add_window(const RECT& area, HWND parent)
{
    if (window_count == MOST_WINDOWS)
        return true;
    const bool child = parent != nullptr;
    const DWORD style = child ? WS_CHILD : WS_POPUP;
    const DWORD extended = child ? 0 : WS_EX_TOPMOST;
    Surface& surface = surfaces[window_count];
    surface = {};
    ++window_count;
    // The WM_SIZE that CreateWindowEx sends finds no surface yet: it is made here, at the window's size.
    surface.window = CreateWindowExA(extended, CLASS_NAME, "attractor", style, area.left, area.top, area.right - area.left,
                                     area.bottom - area.top, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (surface.window == nullptr) {
        --window_count;
        return false;
    }
    return make_surface(surface, surface.window, area.right - area.left, area.bottom - area.top);
}

BOOL CALLBACK add_monitor_window(HMONITOR, HDC, LPRECT area, LPARAM made)
{
    if (!add_window(*area, nullptr))
        *reinterpret_cast<bool*>(made) = false;
    return TRUE;
}

void show_windows()
{
    GetCursorPos(&mouse_start);
    for (int i = 0; i < window_count; ++i) {
        ShowWindow(surfaces[i].window, SW_SHOW);
        UpdateWindow(surfaces[i].window);
    }
    if (kind != WindowKind::preview) {
        SetForegroundWindow(surfaces[0].window);
        SetFocus(surfaces[0].window);
        ShowCursor(FALSE);
    }
    // The pacer's sleeps to the millisecond, not to the system's default tick of about 16 ms.
    fine_timer = timeBeginPeriod(1) == TIMERR_NOERROR;
    pace_to_monitors();
}

bool windows_ended()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    if (kind == WindowKind::preview && !IsWindow(preview_parent))
        ended = true;
    return ended;
}

void close_windows()
{
    if (fine_timer)
        timeEndPeriod(1);
    fine_timer = false;
    closing = true;
    for (int i = 0; i < window_count; ++i)
        if (IsWindow(surfaces[i].window))
            DestroyWindow(surfaces[i].window);
    window_count = 0;
}

// A frame is drawn a whole period after the one before: Wine hands the window's memory to the X server
// and does not wait for it to be read, so what was drawn last needs that time to reach the screen. The
// waits just sleep: the messages are handled when the run asks whether it has ended.
class ScreenWindows final : public FrameDisplay {
public:
    void show() override
    {
        show_windows();
    }

    void draw(const FrameBuffer& frame) override
    {
        for (int i = 0; i < window_count; ++i)
            draw_surface(surfaces[i], frame);
    }

    bool ended() override
    {
        return windows_ended();
    }

    void close() override
    {
        close_windows();
    }
};

ScreenWindows screen_windows;

bool make_windows(WindowKind window_kind, HWND parent)
{
    kind = window_kind;
    preview_parent = parent;
    WNDCLASSA window_class = {};
    window_class.lpfnWndProc = window_procedure;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = CLASS_NAME;
    window_class.hCursor = kind == WindowKind::preview ? LoadCursor(nullptr, IDC_ARROW) : nullptr;
    if (RegisterClassA(&window_class) == 0)
        return false;
    if (kind == WindowKind::preview) {
        RECT area;
        if (!GetClientRect(parent, &area))
            return false;
        return add_window(area, parent);
    }
    if (kind == WindowKind::every_monitor) {
        bool made = true;
        EnumDisplayMonitors(nullptr, nullptr, add_monitor_window, reinterpret_cast<LPARAM>(&made));
        if (window_count > 0)
            return made;
    }
    // attractor.exe's monitor, and the screen saver's on a system that lists none.
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    return GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor) && add_window(monitor.rcMonitor, nullptr);
}

}  // namespace

FrameDisplay* open_windows(WindowKind window_kind, HWND parent)
{
    return make_windows(window_kind, parent) ? &screen_windows : nullptr;
}

// The window display: SDL2 full screen at the desktop's own resolution, the frame scaled (nearest
// neighbour, no smoothing) to the largest 4:3 size, centred on black, and shown once per refresh.
// With a GPU the frame goes up as a texture and the GPU scales it; without one, on X, the program sends
// only the changed pixels' cells itself, and SDL only makes the window and reads the keys; on Wayland
// likewise into shared memory, where the compositor takes no GPU's buffers.
#include <SDL.h>
#include <SDL_syswm.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "platform/expand_bits.h"
#include "platform/linux/quiet_stderr.h"
#include "platform/refresh_pacer.h"
#include "platform/linux/wayland_connection.h"
#include "platform/linux/wayland_drawing.h"
#include "platform/linux/window_display.h"
#include "platform/linux/window_renderer.h"
#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_drawing.h"

namespace {

constexpr char TITLE[] = "attractor";
constexpr int FALLBACK_REFRESH_HZ = 60;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
char failure[256];  // why no window opened, when known
// Where there is no GPU, the program draws itself: into the X window, or into the Wayland surface.
enum class Drawing { sdl_renderer, x11, wayland };
Drawing drawing = Drawing::sdl_renderer;

// SDL's dummy and offscreen drivers start anywhere but show nothing to anyone.
bool shows_on_a_screen(const char* driver)
{
    return driver != nullptr && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

// SDL's drivers for the desktop session this runs in, from the session's own variables; none outside
// one, so a console or a service never has SDL probing (and its libraries complaining on standard error).
bool is_set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

const char* desktop_drivers()
{
    const bool has_x11 = is_set("DISPLAY");
    const bool has_wayland = is_set("WAYLAND_DISPLAY");
    if (has_x11 && has_wayland)
        return "x11,wayland";
    if (has_x11)
        return "x11";
    if (has_wayland)
        return "wayland";
    return nullptr;
}

bool start_drawing_itself()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info))
        return false;
    if (info.subsystem == SDL_SYSWM_X11 && start_x11_drawing(info.info.x11.display, info.info.x11.window))
        drawing = Drawing::x11;
    else if (info.subsystem == SDL_SYSWM_WAYLAND && start_wayland_drawing(info.info.wl.display, info.info.wl.surface))
        drawing = Drawing::wayland;
    return drawing != Drawing::sdl_renderer;
}

// A compositor that takes no GPU's buffers leaves OpenGL only its software rasteriser: then OpenGL is not even loaded.
bool compositor_without_gpu()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    return SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_WAYLAND &&
           !compositor_takes_gpu_buffers(info.info.wl.display);
}

// Whatever showed the window's old contents again, or changed its size, asks for a whole frame.
void take_window_events()
{
    SDL_Event events[16];
    int count = 0;
    while ((count = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT)) > 0)
        for (int i = 0; i < count; ++i)
            switch (events[i].window.event) {
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_EXPOSED:
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESTORED:
                redraw_x11_window();
                break;
            default:
                break;
            }
}

bool make_window()
{
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return false;
    // Without a window manager nobody honours "full screen", so the window asks for the desktop's size itself.
    window = SDL_CreateWindow(TITLE, 0, 0, desktop.w, desktop.h,
                              SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    if (window == nullptr)
        return false;
    guard_x11_setup(window);
    // By the driver SDL started, whatever the environment offered it.
    const bool on_wayland = std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
    if (!(on_wayland && compositor_without_gpu()))
        renderer = make_gpu_renderer(window);
    end_x11_setup_guard();
    const int refresh_hz = desktop.refresh_rate > 0 ? desktop.refresh_rate : FALLBACK_REFRESH_HZ;
    if (renderer == nullptr && start_drawing_itself()) {
        start_refresh_pacer(refresh_hz);
        return true;
    }
    // SDL 2 has no framebuffer for its software renderer on Wayland; OpenGL rasterised in software works there.
    if (renderer == nullptr)
        renderer = on_wayland ? make_wayland_renderer(window) : make_software_renderer(window);
    if (renderer == nullptr)
        return false;
    // No alpha: the copy to the screen is a plain scaled copy, never a blend.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, FRAME_WIDTH, FRAME_HEIGHT);
    if (texture == nullptr || SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest) != 0 ||
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE) != 0 ||
        SDL_RenderSetLogicalSize(renderer, FRAME_WIDTH, FRAME_HEIGHT) != 0 ||
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE) != 0)
        return false;
    start_refresh_pacer(refresh_hz);
    return true;
}

// Xlib and libwayland write a message only when a display was found and answered: an X server that
// refuses the client says why. `said` is the first line they wrote.
void explain_failure(bool started, const char* said)
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (!started && is_set("DISPLAY") && *said != '\0')
        std::snprintf(failure, sizeof failure, "the display refused the connection (%s)", said);
    else if (!started && !is_set("DISPLAY") && wayland != nullptr && *wayland != '/' && !is_set("XDG_RUNTIME_DIR"))
        std::snprintf(failure, sizeof failure, "WAYLAND_DISPLAY is set but XDG_RUNTIME_DIR, where its socket is, is not");
    else if (!started && is_set("DISPLAY"))
        std::snprintf(failure, sizeof failure, "cannot connect to the display %s (%s)", std::getenv("DISPLAY"), SDL_GetError());
    else if (!started)
        std::snprintf(failure, sizeof failure, "the video system did not start (%s)", SDL_GetError());
    else if (!shows_on_a_screen(SDL_GetCurrentVideoDriver()))
        std::snprintf(failure, sizeof failure, "SDL's video driver \"%s\" shows nothing on a screen", SDL_GetCurrentVideoDriver());
    else
        std::snprintf(failure, sizeof failure, "no window could be made (%s)", SDL_GetError());
}

}  // namespace

const char* window_failure()
{
    return failure[0] != '\0' ? failure : nullptr;
}

bool prepare_window()
{
    // The break handlers are ours: a break must put the terminal back and end the run at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* drivers = desktop_drivers();
    if (drivers == nullptr)
        return false;
    // An SDL_VIDEODRIVER set by the user still comes first.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers);
    // Xlib's handlers are the process's, not a connection's: set before SDL connects, they cover it all.
    watch_x11_connection();
    // The libraries' lines come while the video system starts and the renderer is tried; the program
    // has its own one line for when no window opens.
    quiet_stderr();
    const bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    const bool made = started && shows_on_a_screen(SDL_GetCurrentVideoDriver()) && make_window();
    char said[160];
    restore_stderr(said, sizeof said);
    if (made)
        return true;
    explain_failure(started, said);
    close_window();
    return false;
}

void show_window()
{
    // Keys only: there is no text for an input method to compose.
    SDL_StopTextInput();
    SDL_ShowCursor(SDL_DISABLE);
    SDL_ShowWindow(window);
    SDL_RaiseWindow(window);
}

void window_present(const FrameBuffer& frame)
{
    if (drawing == Drawing::x11) {
        x11_draw(frame);
        pace_present();
        return;
    }
    if (drawing == Drawing::wayland) {
        int width = 0, height = 0;
        SDL_GetWindowSize(window, &width, &height);
        wayland_draw(frame, width, height);
        pace_present();
        return;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
        expand_bits(frame, static_cast<uint32_t*>(pixels), pitch / static_cast<int>(sizeof(uint32_t)));
        SDL_UnlockTexture(texture);
    }
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    // Renderers that wait for the refresh do not all say so truthfully: the pacer looks at the time instead.
    SDL_RenderPresent(renderer);
    pace_present();
}

bool window_key_waiting()
{
    SDL_PumpEvents();
    if (drawing == Drawing::x11)
        take_window_events();
    // Only key presses and quitting matter; everything else goes, so a long run cannot fill the queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_QUIT - 1);
    SDL_FlushEvents(SDL_QUIT + 1, SDL_KEYDOWN - 1);
    SDL_FlushEvents(SDL_KEYDOWN + 1, SDL_LASTEVENT);
    const bool quit = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
    if (quit)
        if (const int error = wayland_connection_error(window))
            end_on_lost_wayland_connection(error);
    return quit || SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN) > 0;
}

void close_window()
{
    if (drawing == Drawing::x11)
        stop_x11_drawing();
    if (drawing == Drawing::wayland)
        stop_wayland_drawing();
    drawing = Drawing::sdl_renderer;
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    if (window != nullptr)
        SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
}

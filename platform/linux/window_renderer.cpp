// A software OpenGL (Mesa's llvmpipe and friends, as under Xvfb or without a GPU driver) rasterises the
// scaled frame on all cores and busy-waits for its refresh, and its libraries take tens of megabytes;
// so OpenGL is tried only where the X server offers direct rendering (DRI2, DRI3, or NVIDIA's own), which
// every GPU driver does and no virtual framebuffer or remote desktop does.
#include "platform/linux/window_renderer.h"
#include <SDL_opengl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <cstring>

namespace {

constexpr const char* SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};
constexpr const char* DIRECT_RENDERING[] = {"DRI3", "DRI2", "NV-GLX"};

using GetString = const GLubyte* (*)(GLenum);

bool offers_direct_rendering(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    for (const char* extension : DIRECT_RENDERING) {
        int opcode = 0, event = 0, error = 0;
        if (XQueryExtension(info.info.x11.display, extension, &opcode, &event, &error))
            return true;
    }
    return false;
}

// The renderer's OpenGL context is current once it is made, so its GL_RENDERER string can be asked for.
bool rasterises_in_software(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = get_string != nullptr ? get_string(GL_RENDERER) : nullptr;
    if (name == nullptr)
        return false;
    for (const char* rasteriser : SOFTWARE_RASTERISERS)
        if (std::strstr(reinterpret_cast<const char*>(name), rasteriser) != nullptr)
            return true;
    return false;
}

}  // namespace

SDL_Renderer* make_gpu_renderer(SDL_Window* window)
{
    if (!offers_direct_rendering(window))
        return nullptr;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && !rasterises_in_software(renderer))
        return renderer;
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    return nullptr;
}

SDL_Renderer* make_software_renderer(SDL_Window* window)
{
    // Without this the software renderer's picture would go to the screen through OpenGL after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* make_wayland_renderer(SDL_Window* window)
{
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
}

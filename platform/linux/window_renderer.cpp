// A software OpenGL (Mesa's llvmpipe and friends, as under Xvfb or without a GPU driver) rasterises the
// scaled frame on all cores and busy-waits for its refresh; SDL's software renderer does the same work
// on one core in a few milliseconds, so it is preferred there.
#include "platform/linux/window_renderer.h"
#include <SDL_opengl.h>
#include <cstring>

namespace {

constexpr const char* SOFTWARE_RASTERISERS[] = {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"};

using GetString = const GLubyte* (*)(GLenum);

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

SDL_Renderer* make_renderer(SDL_Window* window)
{
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer != nullptr && !rasterises_in_software(renderer))
        return renderer;
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    // Without this the software renderer's picture would go to the screen through OpenGL after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// Picks how the window's frames reach the screen: the GPU with the display's refresh where there is
// one, SDL's own software renderer where the only OpenGL is itself a software rasteriser.
#pragma once
#include <SDL.h>

// The renderer for `window`, or nullptr when none can be made.
SDL_Renderer* make_renderer(SDL_Window* window);

// Picks how the window's frames reach the screen: the GPU with the display's refresh where there is
// one; where there is none, the program's own drawing of what changed on X (x11_drawing.h), or SDL's
// software renderer on a desktop that is not X.
#pragma once
#include <SDL.h>

// The GPU's renderer for `window`, or nullptr where there is no GPU: then OpenGL is not even loaded where
// the X server shows it has no direct rendering, and a software OpenGL that answers anyway is let go.
SDL_Renderer* make_gpu_renderer(SDL_Window* window);
// SDL's own software renderer, scaling the whole frame on the processor.
SDL_Renderer* make_software_renderer(SDL_Window* window);

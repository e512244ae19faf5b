// Picks how the window's frames reach the screen: on X, the GPU with the display's refresh where there
// is one; where there is none, the program's own drawing of what changed (x11_drawing.h), or SDL's
// software renderer. On Wayland the GPU's, or without one the program's own drawing (wayland_drawing.h),
// or as a last resort SDL's OpenGL renderer whatever rasterises it.
#pragma once
#include <SDL.h>

// The GPU's renderer for `window`, or nullptr where there is no GPU: then OpenGL is not even loaded where
// the X server shows it has no direct rendering, and a software OpenGL that answers anyway is let go.
SDL_Renderer* make_gpu_renderer(SDL_Window* window);
// SDL's own software renderer, scaling the whole frame on the processor.
SDL_Renderer* make_software_renderer(SDL_Window* window);
// SDL's OpenGL (ES) renderer on Wayland, with the compositor's refresh, whatever rasterises it: SDL 2's
// Wayland driver has no framebuffer for its software renderer, and Mesa's software rasteriser works
// there, at a cost of cores.
SDL_Renderer* make_wayland_renderer(SDL_Window* window);

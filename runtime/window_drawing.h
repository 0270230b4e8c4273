#pragma once

#include <cstdint>

#include "runtime/renderer.h"

struct SDL_Window;

// The drawing paths on an SDL window: what each needs of the window, and the
// renderer put in place for it. The window itself stays with runtime/display.

// Whether this machine draws with a GPU, told without loading a GL library: a DRM
// device in /dev/dri and, under X, a server that offers DRI2 or DRI3.
bool gpuPresent();

// Sets what the path needs before its window is made (after SDL_Init); returns
// the window flags it needs.
uint32_t prepareWindowFor(RendererKind kind);

// Puts a renderer of `kind` in place for `window`. With `refuseSoftwareGl`, a GL
// that draws on the CPU after all (llvmpipe and the like) is let go again and false
// returned: the CPU path does better without GL in between. Stops the game with
// the reason when the path cannot draw at all.
bool attachRenderer(SDL_Window* window, RendererKind kind, bool refuseSoftwareGl);

// Lets go of the renderer and its GL context, if any.
void detachRenderer();

// The window's size in pixels as drawn.
void drawingSize(SDL_Window* window, int& width, int& height);

// Whether the window's pixels were dropped by the window system since the renderer
// took them (a change of size that ended at the same size): they are taken again.
bool drawingTargetLost();

// Called before a frame is drawn at the window's new size.
void followNewSize(SDL_Window* window);
